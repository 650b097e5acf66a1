#!/usr/bin/env python3
"""Lists or fills the unfinished messages of a Qt Linguist file.

  ts-fill.py FILE.ts            prints each unfinished message as: context<TAB>source
  ts-fill.py FILE.ts < lines    fills from lines of: context<TAB>source<TAB>translation
"""
import sys
import xml.etree.ElementTree as ET


def main():
    path = sys.argv[1]
    tree = ET.parse(path)
    root = tree.getroot()
    if sys.stdin.isatty() or len(sys.argv) > 2 and sys.argv[2] == "--list":
        for ctx in root.iter("context"):
            name = ctx.findtext("name")
            for msg in ctx.iter("message"):
                tr = msg.find("translation")
                if tr is not None and (tr.get("type") == "unfinished" or not (tr.text or "").strip()):
                    src = msg.findtext("source").replace("\n", "\\n")
                    print(f"{name}\t{src}")
        return
    table = {}
    for line in sys.stdin.read().splitlines():
        if not line.strip():
            continue
        parts = line.split("\t")
        if len(parts) != 3:
            sys.exit(f"bad line (want context<TAB>source<TAB>translation): {line!r}")
        ctx, src, text = (p.replace("\\n", "\n") for p in parts)
        table[(ctx, src)] = text
    used = set()
    for ctx in root.iter("context"):
        name = ctx.findtext("name")
        for msg in ctx.iter("message"):
            key = (name, msg.findtext("source"))
            if key in table:
                tr = msg.find("translation")
                tr.text = table[key]
                tr.attrib.pop("type", None)
                used.add(key)
    for key in table.keys() - used:
        print(f"not found: {key[0]}\t{key[1]}", file=sys.stderr)
    ET.indent(tree, space="    ")
    with open(path, "wb") as f:
        f.write(b'<?xml version="1.0" encoding="utf-8"?>\n<!DOCTYPE TS>\n')
        tree.write(f, encoding="utf-8", xml_declaration=False)
        f.write(b"\n")


main()
