#!/usr/bin/env python3
"""Checks that every source compiles on its own (see tools/alone_check.sh, which calls it).

For each compile command of a build folder configured without the unity build, a key is
made of what decides the compile's outcome: the compilers' and the header packages'
versions, the command (with the folders' own paths left out), and the path and content
of every file of the project that the source includes, directly or through others (found
by following the include lines along the command's include folders; an include under a
condition is followed too, so the key covers more, never less). A source whose key is in
the record of sources checked before (tools/alone_checked.txt) compiled on its own with
exactly these inputs; every other source is compiled with -fsyntax-only, and so are a
few recorded ones drawn at random, so that a wrong record cannot pass for long.

  alone_check.py <build folder> [--record FILE] [--update] [--all] [--sample N] [--only REGEX]

--update writes the record anew from the sources checked or found in it; --all checks
every source whatever the record says. Exit 0 when every source compiles on its own.
"""
import argparse
import concurrent.futures
import hashlib
import json
import os
import random
import re
import shlex
import subprocess
import sys
import time

# The packages whose headers the sources include, and the compiler: a new version of any
# of them may change what a source gets from its headers, so it makes every key new.
PACKAGES = ["clang-14", "libclang-common-14-dev", "libstdc++-12-dev", "libc6-dev", "linux-libc-dev",
            "qt6-base-dev", "libicu-dev", "libfreetype-dev", "libgtest-dev", "libgmock-dev",
            "libbenchmark-dev", "libxcb1-dev"]

INCLUDE = re.compile(rb'^[ \t]*#[ \t]*include[ \t]*([<"])([^>"\n]+)[>"]', re.M)


def environment():
    out = subprocess.run(["dpkg-query", "-W", "-f", "${Package} ${Version}\n"] + PACKAGES,
                         capture_output=True, text=True).stdout
    return "".join(sorted(out.splitlines(keepends=True)))


class Command:
    def __init__(self, entry, build, root):
        self.directory = entry["directory"]
        self.file = os.path.realpath(os.path.join(self.directory, entry["file"]))
        args = shlex.split(entry["command"])
        self.quote, self.angle, self.system, self.forced = [], [], [], []
        self.pch = None
        keep = []
        i = 0
        while i < len(args):
            a = args[i]
            nxt = args[i + 1] if i + 1 < len(args) else ""
            if a in ("-o", "-MT", "-MF"):
                i += 2
                continue
            if a == "-MD":
                i += 1
                continue
            if a == "-Xclang" and nxt in ("-include", "-include-pch") and i + 3 < len(args):
                target = args[i + 3]
                if nxt == "-include":
                    self.forced.append(target)
                else:
                    self.pch = target
                keep += args[i:i + 4]
                i += 4
                continue
            if a in ("-include", "-iquote", "-isystem", "-I") and nxt:
                {"-include": self.forced, "-iquote": self.quote, "-isystem": self.system,
                 "-I": self.angle}[a].append(nxt)
                keep += [a, nxt]
                i += 2
                continue
            if a.startswith("-I") and len(a) > 2:
                self.angle.append(a[2:])
            elif a.startswith("-isystem") and len(a) > 8:
                self.system.append(a[8:])
            keep.append(a)
            i += 1
        self.args = keep
        self.search = ([os.path.join(self.directory, d) for d in self.quote],
                       [os.path.join(self.directory, d) for d in self.angle])
        # The command as it decides the outcome: the folders' own paths left out.
        text = " ".join(keep)
        self.normal = text.replace(build, "@B").replace(root, "@R")


class Scanner:
    def __init__(self, build, root):
        self.build = os.path.realpath(build) + os.sep
        self.root = os.path.realpath(root) + os.sep
        self.includes = {}
        self.digests = {}
        self.resolved = {}

    def ours(self, path):
        return path.startswith(self.build) or path.startswith(self.root)

    def name(self, path):
        if path.startswith(self.build):
            return "@B/" + path[len(self.build):]
        return "@R/" + path[len(self.root):]

    def read(self, path):
        if path not in self.includes:
            try:
                with open(path, "rb") as f:
                    data = f.read()
            except OSError:
                data = None
            # A generated file may hold the folders' paths (the build's own paths): hashed
            # without them, so that another clone of the same sources keys the same.
            plain = None if data is None else data.replace(self.build[:-1].encode(), b"@B").replace(
                self.root[:-1].encode(), b"@R")
            self.digests[path] = hashlib.sha1(plain).hexdigest() if plain is not None else "missing"
            self.includes[path] = [(m.group(1) == b'"', m.group(2).decode("utf-8", "replace"))
                                   for m in INCLUDE.finditer(data or b"")]
        return self.includes[path]

    def resolve(self, quoted, name, here, search):
        key = (quoted, name, here if quoted else "", search)
        if key not in self.resolved:
            found = None
            dirs = ([here] + list(search[0]) if quoted else []) + list(search[1])
            for d in dirs:
                p = os.path.join(d, name)
                if os.path.isfile(p):
                    found = os.path.realpath(p)
                    break
            self.resolved[key] = found
        return self.resolved[key]

    def closure(self, command):
        search = (tuple(command.search[0]), tuple(command.search[1]))
        start = [command.file] + [os.path.realpath(os.path.join(command.directory, f)) for f in command.forced]
        seen, todo = set(), [p for p in start if self.ours(p)]
        while todo:
            path = todo.pop()
            if path in seen:
                continue
            seen.add(path)
            for quoted, name in self.read(path):
                found = self.resolve(quoted, name, os.path.dirname(path), search)
                # What resolves outside the project is the packages' (the environment).
                if found and self.ours(found) and found not in seen:
                    todo.append(found)
        return sorted(seen)

    def key(self, env, command):
        h = hashlib.sha1()
        h.update(env.encode())
        h.update(command.normal.encode())
        for path in self.closure(command):
            self.read(path)
            h.update(f"\n{self.name(path)} {self.digests[path]}".encode())
        return h.hexdigest()


def syntax_check(command):
    args = command.args + ["-fsyntax-only"]
    p = subprocess.run(args, cwd=command.directory, capture_output=True, text=True, errors="replace")
    return p.returncode, p.stdout + p.stderr


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("build")
    ap.add_argument("--root", default=os.path.dirname(os.path.dirname(os.path.realpath(__file__))))
    ap.add_argument("--record", default=None)
    ap.add_argument("--update", action="store_true")
    ap.add_argument("--all", action="store_true")
    ap.add_argument("--sample", type=int, default=8)
    ap.add_argument("--only", default=None)
    ap.add_argument("--jobs", type=int, default=len(os.sched_getaffinity(0)))
    opt = ap.parse_args()
    start = time.time()
    build, root = os.path.realpath(opt.build), os.path.realpath(opt.root)
    record_path = opt.record or os.path.join(root, "tools", "alone_checked.txt")

    entries = json.load(open(os.path.join(build, "compile_commands.json")))
    commands = [Command(e, build, root) for e in entries]
    if opt.only:
        rx = re.compile(opt.only)
        commands = [c for c in commands if rx.search(c.file)]
    env = environment()
    scanner = Scanner(build, root)
    keyed = [(scanner.key(env, c), scanner.name(c.file), c) for c in commands]

    recorded = set()
    if not opt.all and os.path.isfile(record_path):
        for line in open(record_path, encoding="utf-8"):
            parts = line.rstrip("\n").split(" ", 1)
            if len(parts) == 2 and not line.startswith("#"):
                recorded.add((parts[0], parts[1]))
    known = [k for k in keyed if (k[0], k[1]) in recorded]
    todo = [k for k in keyed if (k[0], k[1]) not in recorded]
    sample = random.sample(known, min(opt.sample, len(known)))
    check = todo + sample
    print(f"alone_check: {len(keyed)} sources, {len(known)} as recorded, "
          f"{len(todo)} to compile and {len(sample)} recorded ones drawn to compile again", flush=True)

    # The precompiled headers that the sources to compile read.
    # Each is made by its own command from the compile database, not by ninja, whose order
    # would first build every library the target links.
    pchs = sorted({c.pch for _, _, c in check if c.pch})
    makers = {os.path.realpath(os.path.join(e["directory"], e["file"])): e for e in entries}
    for pch in pchs:
        maker = makers.get(os.path.realpath(pch[:-len(".pch")] + ".cxx")) if pch.endswith(".pch") else None
        if maker is None:
            print(f"alone_check: no command makes the precompiled header {pch}")
            return 2
        p = subprocess.run(shlex.split(maker["command"]), cwd=maker["directory"], capture_output=True, text=True)
        if p.returncode:
            print(p.stdout[-4000:] + p.stderr[-4000:])
            print(f"alone_check: the precompiled header {pch} failed to build")
            return 2

    failed = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, opt.jobs)) as pool:
        results = pool.map(lambda k: (k, syntax_check(k[2])), check)
        for (key, name, command), (rc, out) in results:
            if rc:
                failed.append((name, out))
    passed = {(k, n) for k, n, _ in known} | {(k, n) for k, n, _ in check if n not in {f[0] for f in failed}}

    lines = sorted(f"{k} {n}" for k, n in passed if n not in {f[0] for f in failed})
    out_path = record_path if opt.update and not failed else os.path.join(build, "alone_checked.txt")
    if not opt.only or out_path != record_path:
        with open(out_path, "w", encoding="utf-8") as f:
            f.write("# Sources that compiled on their own, with the key of what they compiled from\n"
                    "# (tools/alone_check.py). Written by tools/alone_check.sh --update.\n")
            f.write("\n".join(lines) + "\n")

    print(f"alone_check: {round(time.time() - start)} s for the keys and the compiles")
    if failed:
        for name, out in failed:
            print(f"--- {name}\n{out.strip()[:6000]}")
        print(f"alone_check: {len(failed)} of {len(keyed)} sources do not compile on their own")
        return 1
    print(f"alone_check: {len(keyed)} sources, each compiles on its own"
          + (f"; record written to {out_path}" if out_path == record_path else ""))
    return 0


if __name__ == "__main__":
    sys.exit(main())
