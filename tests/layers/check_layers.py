#!/usr/bin/env python3
"""Checks, from the build's compile commands, that every source of the system is compiled
with the include folders of its own layer and those below it only: no folder of a higher
layer and never the source root itself. Prints each offence; exits 1 when there is any.

    check_layers.py <compile_commands.json> <source root> <build root>
"""
import json
import os
import re
import shlex
import sys

# The folders each layer may see (besides the platform, which every layer sees).
SEES = {
    "platform": set(),
    "_Spolecny": {"_Spolecny"},
    "_Base": {"_Spolecny", "_Base"},
    "_Cut": {"_Spolecny", "_Base", "_Cut"},
    "_Controls": {"_Spolecny", "_Base", "_Cut", "_Controls", "_Dialogs"},
    "_Dialogs": {"_Spolecny", "_Base", "_Cut", "_Controls", "_Dialogs"},
    "plugin": {"_Spolecny", "_Base", "_Cut", "_Controls", "_Dialogs", "plugin"},
    "VyxInit": {"_Spolecny", "VyxInit"},
    "Vuvuvadaz": {"_Spolecny", "Vuvuvadaz"},
}


def include_dirs(command):
    args = shlex.split(command)
    dirs = []
    for i, a in enumerate(args):
        if a in ("-I", "-isystem") and i + 1 < len(args):
            dirs.append(args[i + 1])
        elif a.startswith("-I"):
            dirs.append(a[2:])
    return dirs


def main():
    commands, source, build = sys.argv[1], os.path.realpath(sys.argv[2]), os.path.realpath(sys.argv[3])
    layers = os.path.join(build, "layers")
    offences = []
    checked = 0
    for entry in json.load(open(commands, encoding="utf-8")):
        for path in sources_of(entry):
            checked += check_source(path, entry, source, layers, offences)
    for o in offences:
        print(o)
    if checked == 0:
        print("no source of the system in the compile commands")
        return 1
    print(f"{checked} sources checked, {len(offences)} offences")
    return 1 if offences else 0


def sources_of(entry):
    """The sources an entry compiles: in a unity build, those its batch file includes."""
    path = os.path.realpath(os.path.join(entry["directory"], entry["file"]))
    if os.sep + "Unity" + os.sep not in path:
        return [path]
    with open(path, encoding="utf-8") as f:
        return [os.path.realpath(m) for m in re.findall(r'^#include "([^"]+)"', f.read(), re.M)]


def check_source(path, entry, source, layers, offences):
    """Adds the offences of one source; 1 when it is a source of the system, else 0."""
    if not path.startswith(source + os.sep):
        return 0
    top = os.path.relpath(path, source).split(os.sep)[0]
    if top not in SEES:
        return 0   # tests, tools and generated files see what they need
    command = entry.get("command") or " ".join(shlex.quote(a) for a in entry["arguments"])
    for d in include_dirs(command):
        d = os.path.realpath(os.path.join(entry["directory"], d))
        if d == source:
            offences.append(f"{path}: the source root is on its include path")
        elif os.path.dirname(d) == layers:
            seen = set(os.listdir(d))
            above = sorted(seen - SEES[top])
            if above:
                offences.append(f"{path}: sees {', '.join(above)}, which lie above {top}")
        elif d.startswith(source + os.sep) and os.path.relpath(d, source).split(os.sep)[0] in SEES \
                and d != os.path.join(source, "platform") and not d.startswith(os.path.join(source, "platform") + os.sep):
            offences.append(f"{path}: includes from {d} directly, past the layers")
    return 1


if __name__ == "__main__":
    sys.exit(main())
