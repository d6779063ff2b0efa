#!/usr/bin/python3
"""Compares drawings of other programs with what the stand-in saved of them.

Arguments: pairs of files, original and saved. For each pair prints
  audit <saved> errors=N fixes=M        ezdxf's audit of the saved file
  lost <saved> <what> <name> <before> <after>
                                        a kind of object or entity that the saved file
                                        holds fewer of, a header variable, layer, block or
                                        layout that it lacks
  checked <saved>
The counts come from the files' own records, not from what ezdxf makes of them (ezdxf
adds standard objects that a file lacks while it reads).
"""
import collections
import re
import sys

import ezdxf


def records(path):
    """(section, record name, tags) of every record of the file."""
    data = open(path, "rb").read()
    if data.startswith(b"\xef\xbb\xbf"):
        data = data[3:]
    text = data.decode("latin-1")
    lines = re.split(r"\r\n|\r|\n", text) if "\n" in text else text.split("\r")
    tags = []
    for i in range(0, len(lines) - 1, 2):
        code = lines[i].strip()
        if code == "999":
            continue
        tags.append((int(code), lines[i + 1]))
    section, current = None, None
    for code, value in tags:
        if code == 0:
            if current:
                yield current
            current = (section, value.strip(), [])
            if value.strip() == "ENDSEC":
                section = None
        else:
            if current and current[1] == "SECTION" and code == 2:
                section = value.strip()
            if current:
                current[2].append((code, value))
    if current:
        yield current


def facts(path):
    objects, entities, header = collections.Counter(), collections.Counter(), set()
    version = ""
    for section, name, tags in records(path):
        if section == "OBJECTS":
            objects[name] += 1
        elif section in ("ENTITIES", "BLOCKS") and name not in ("BLOCK", "ENDBLK", "ENDSEC"):
            entities[name] += 1
        elif section == "HEADER" and name == "SECTION":
            previous = None
            for code, value in tags:
                if code == 9:
                    header.add(value.strip())
                if previous == "$ACADVER" and code == 1:
                    version = value.strip()
                previous = value.strip() if code == 9 else None
    return objects, entities, header, version


def unescaped(name):
    # Older releases escape characters outside their code page as \U+XXXX.
    return re.sub(r"\\U\+([0-9A-Fa-f]{4})", lambda m: chr(int(m.group(1), 16)), name)


def names(doc):
    return {
        "layer": {unescaped(layer.dxf.name) for layer in doc.layers},
        "block": {unescaped(b.name) for b in doc.blocks
                  if not b.name.lower().startswith(("*model", "*paper", "$model", "$paper"))},
        "layout": {unescaped(layout.name) for layout in doc.layouts},
    }


def compare(original, saved):
    doc = ezdxf.readfile(saved)
    auditor = doc.audit()
    print(f"audit {saved} errors={len(auditor.errors)} fixes={len(auditor.fixes)}")
    for e in auditor.errors + auditor.fixes:
        print(f"audit-detail {saved} {e.code} {e.message}")
    o1, e1, h1, version = facts(original)
    o2, e2, h2, _ = facts(saved)
    for kind in sorted(o1):
        if o2[kind] < o1[kind]:
            print(f"lost {saved} object {kind} {o1[kind]} {o2[kind]}")
    for kind in sorted(set(e1) | set(e2)):
        if e2[kind] != e1[kind]:
            print(f"lost {saved} entity {kind} {e1[kind]} {e2[kind]}")
    if version >= "AC1015":
        for var in sorted(h1 - h2):
            print(f"lost {saved} header {var} 1 0")
    before = names(ezdxf.readfile(original))
    after = names(doc)
    for what in before:
        for name in sorted(before[what] - after[what]):
            print(f"lost {saved} {what} {name} 1 0")
    print(f"checked {saved}")


def main(args):
    for original, saved in zip(args[0::2], args[1::2]):
        compare(original, saved)


if __name__ == "__main__":
    main(sys.argv[1:])
