#!/usr/bin/python3
"""Checks a corpus of drawings of other programs against what the stand-in saved of them,
in one process (ezdxf starts once).

Argument: a file of lines "<original>\t<saved>", where saved is "-" when the stand-in
refused the original. For each line prints
  unreadable <original>                  ezdxf cannot read the original either
  refused <original>                     the stand-in refused what ezdxf reads
  broken <saved> <why>                   ezdxf cannot read the saved file
  audit <saved> errors=N fixes=M         ezdxf's audit of the saved file
  audit-detail <saved> <code> <message>
  lost <saved> <where> <kind> <before> <after>
                                         entities of a kind in model space or a block
                                         that the saved file holds fewer (or more) of
  checked <saved>
"""
import collections
import sys

import ezdxf


def entity_counts(doc):
    """Entities per kind in every block (model space, paper spaces, blocks), by block name."""
    counts = {}
    for block in doc.blocks:
        counter = collections.Counter(e.dxftype() for e in block)
        counts[block.name.upper()] = counter
    return counts


def read(path):
    try:
        return ezdxf.readfile(path)
    except Exception:  # ezdxf refuses it: not part of what is compared
        return None


def compare(original, saved):
    before = read(original)
    if before is None:
        print(f"unreadable {original}")
        return
    if saved == "-":
        print(f"refused {original}")
        return
    try:
        after = ezdxf.readfile(saved)
    except Exception as e:
        print(f"broken {saved} {type(e).__name__}: {e}")
        return
    auditor = after.audit()
    print(f"audit {saved} errors={len(auditor.errors)} fixes={len(auditor.fixes)}")
    for e in auditor.errors + auditor.fixes:
        print(f"audit-detail {saved} {e.code} {e.message}")
    c1, c2 = entity_counts(before), entity_counts(after)
    for name in sorted(c1):
        for kind in sorted(set(c1[name]) | set(c2.get(name, {}))):
            n1, n2 = c1[name][kind], c2.get(name, collections.Counter())[kind]
            if n1 != n2:
                print(f"lost {saved} {name} {kind} {n1} {n2}")
    print(f"checked {saved}")


def main(list_file):
    with open(list_file, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if line:
                original, saved = line.split("\t")
                compare(original, saved)
                sys.stdout.flush()


if __name__ == "__main__":
    main(sys.argv[1])
