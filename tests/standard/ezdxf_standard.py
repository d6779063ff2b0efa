#!/usr/bin/python3
"""Independent reading of a drawing with the plug-in's standard: ezdxf's audit, then one
fact per line for the C++ test to compare.

  audit errors=N fixes=M
  layer <name>|color=<n>|linetype=<name>|lineweight=<n>|plot=<0/1>|description=<text>
  linetype <name>
  style <name>|font=<file>|width=<f>
  dimstyle <name>|dimtxsty=<name>|dimblk=<name>|dimlfac=<f>|dimrnd=<f>|dimdec=<n>|dimzin=<n>|dimtmove=<n>|dimjust=<n>|dimse1=<n>|dimsd2=<n>|dimgap=<f>
  mleaderstyle <name>|char_height=<f>|arrow_size=<f>|landing_gap=<f>
  xrecord <key>|<code>:<value>;...
  xdata <handle>|<code>:<value>;...
"""
import sys

import ezdxf


def main(path):
    doc = ezdxf.readfile(path)
    auditor = doc.audit()
    print(f"audit errors={len(auditor.errors)} fixes={len(auditor.fixes)}")
    for e in auditor.errors:
        print(f"audit-error {e.code} {e.message}")
    for e in auditor.fixes:
        print(f"audit-fix {e.code} {e.message}")
    for layer in doc.layers:
        d = layer.dxf
        desc = layer.description if hasattr(layer, "description") else ""
        print(f"layer {d.name}|color={d.color}|linetype={d.linetype}|lineweight={d.lineweight}|"
              f"plot={d.get('plot', 1)}|description={desc}")
    for lt in doc.linetypes:
        print(f"linetype {lt.dxf.name}")
    for st in doc.styles:
        print(f"style {st.dxf.name}|font={st.dxf.font}|width={st.dxf.width:g}")
    for ds in doc.dimstyles:
        d = ds.dxf
        # ezdxf resolves the handles of DIMTXSTY and DIMBLK to names.
        txsty = d.get("dimtxsty", "")
        blk = d.get("dimblk", "")
        print(f"dimstyle {d.name}|dimtxsty={txsty}|dimblk={blk}|dimlfac={d.get('dimlfac', 1):g}|"
              f"dimrnd={d.get('dimrnd', 0):g}|dimdec={d.get('dimdec', 4)}|dimzin={d.get('dimzin', 0)}|"
              f"dimtmove={d.get('dimtmove', 0)}|dimjust={d.get('dimjust', 0)}|dimse1={d.get('dimse1', 0)}|"
              f"dimsd2={d.get('dimsd2', 0)}|dimgap={d.get('dimgap', 0.625):g}")
    for name, style in doc.mleader_styles:
        d = style.dxf
        print(f"mleaderstyle {name}|char_height={d.get('char_height', 0):g}|arrow_size={d.get('arrow_head_size', 0):g}|"
              f"landing_gap={d.get('landing_gap_size', 0):g}")
    root = doc.rootdict
    if "VYXUTILS" in root:
        for key, xrec in root["VYXUTILS"].items():
            if xrec.dxftype() == "XRECORD":
                values = ";".join(f"{c}:{v}" for c, v in xrec.tags)
                print(f"xrecord {key}|{values}")
    for e in doc.modelspace():
        if e.has_xdata("VYXUTILS"):
            values = ";".join(f"{c}:{v}" for c, v in e.get_xdata("VYXUTILS"))
            print(f"xdata {e.dxf.handle}|{values}")


if __name__ == "__main__":
    main(sys.argv[1])
