#!/usr/bin/python3
"""Independent check of a drawing the stand-in wrote: ezdxf's audit and what it reads.

Prints one fact per line, for the C++ test to compare:
  audit errors=N fixes=M
  layer <name> color=<n> linetype=<name>
  text <string>
  mtext <plain text>
  insert <block> <TAG>=<value> ...
  mleader <text> direction=<x>,<y> rotation=<radians>
  attrib-mtext <TAG>=<line>|<line>...   (an attribute's embedded multi-line text)
  attdef-mtext <block> <TAG>=<line>|<line>...
  xdata <handle> <app> <value>;<value>...
  xrecord <key> <value>;<value>...
"""
import sys

import ezdxf


def mtext_lines(attrib):
    return "|".join(attrib.plain_mtext().split("\n"))


def main(path):
    doc = ezdxf.readfile(path)
    auditor = doc.audit()
    print(f"audit errors={len(auditor.errors)} fixes={len(auditor.fixes)}")
    for e in auditor.errors:
        print(f"audit-error {e.code} {e.message}")
    for e in auditor.fixes:
        print(f"audit-fix {e.code} {e.message}")
    for layer in doc.layers:
        print(f"layer {layer.dxf.name} color={layer.dxf.color} linetype={layer.dxf.linetype}")
    msp = doc.modelspace()
    for e in msp:
        kind = e.dxftype()
        if kind == "TEXT":
            print(f"text {e.dxf.text}")
        elif kind == "MTEXT":
            print(f"mtext {e.plain_text()}")
        elif kind == "MULTILEADER" and e.context.mtext is not None:
            m = e.context.mtext
            d = m.text_direction
            print(f"mleader {m.default_content} direction={d.x:.4f},{d.y:.4f} rotation={m.rotation:.4f}")
        elif kind == "INSERT":
            attribs = " ".join(f"{a.dxf.tag}={a.dxf.text}" for a in e.attribs)
            print(f"insert {e.dxf.name} {attribs}")
            for a in e.attribs:
                if a.has_embedded_mtext_entity:
                    print(f"attrib-mtext {a.dxf.tag}={mtext_lines(a)}")
        for app in (e.xdata.data.keys() if e.xdata else []):
            if app == "VYXUTILS":
                values = ";".join(str(v) for _, v in e.get_xdata(app))
                print(f"xdata {kind} {app} {values}")
    for block in doc.blocks:
        for e in block:
            if e.dxftype() == "ATTDEF" and e.has_embedded_mtext_entity:
                print(f"attdef-mtext {block.name} {e.dxf.tag}={mtext_lines(e)}")
    root = doc.rootdict
    if "VYXUTILS" in root:
        vars_dict = root["VYXUTILS"]
        for key, xrec in vars_dict.items():
            if xrec.dxftype() == "XRECORD":
                values = ";".join(str(v) for _, v in xrec.tags)
                print(f"xrecord {key} {values}")


if __name__ == "__main__":
    main(sys.argv[1])
