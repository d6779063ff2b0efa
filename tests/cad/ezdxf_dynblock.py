#!/usr/bin/python3
"""Independent check of dynamic-block references in a drawing the stand-in wrote.

For every block reference (in model space and in blocks) whose block is the anonymous
form of a dynamic block, follows the link the block record carries (xdata
"AcDbBlockRepBTag": 1070 version, 1005 handle of the definition's BLOCK_RECORD) and
prints one line:
  insert <block> dynamic=<definition> at=<x>,<y> height=<drawing height of the geometry>
after the line "audit errors=N".
"""
import sys

import ezdxf


def definition_name(doc, block_record):
    if not block_record.has_xdata("AcDbBlockRepBTag"):
        return None
    for code, value in block_record.get_xdata("AcDbBlockRepBTag"):
        if code == 1005:
            target = doc.entitydb.get(value)
            return target.dxf.name if target is not None else "?"
    return None


def height(block, yscale):
    ys = []
    for e in block:
        kind = e.dxftype()
        if kind == "LWPOLYLINE":
            ys.extend(p[1] for p in e.get_points("xy"))
        elif kind == "LINE":
            ys.extend((e.dxf.start.y, e.dxf.end.y))
    return (max(ys) - min(ys)) * abs(yscale) if ys else 0.0


def main(path):
    doc = ezdxf.readfile(path)
    auditor = doc.audit()
    print(f"audit errors={len(auditor.errors)}")
    layouts = [doc.modelspace()] + [b for b in doc.blocks if not b.name.lower().startswith("*model")]
    for layout in layouts:
        for e in layout.query("INSERT"):
            block = doc.blocks.get(e.dxf.name)
            if block is None:
                continue
            name = definition_name(doc, block.block_record)
            if name is None:
                continue
            x, y = e.dxf.insert.x, e.dxf.insert.y
            print(f"insert {e.dxf.name} dynamic={name} at={x:g},{y:g} "
                  f"height={height(block, e.dxf.yscale):.3f}")


if __name__ == "__main__":
    main(sys.argv[1])
