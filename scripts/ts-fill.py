#!/usr/bin/env python3
"""Lists or fills the unfinished messages of a Qt Linguist file.

  ts-fill.py FILE.ts            prints each unfinished message as: context<TAB>source
  ts-fill.py FILE.ts < lines    fills from lines of: context<TAB>source<TAB>translation
  ts-fill.py FILE_en.ts --english
                                fills each unfinished plural text of an English file by its "(s)":
                                "%n photo(s)" gives "%n photo" and "%n photos" (a text whose singular
                                differs elsewhere, "are" for "is", is written by hand once)
A text with %n (numerus="yes") takes one form per plural form of the file's language, each after a
further tab (English: one, then other); Chinese has one form.
"""
import sys
import xml.etree.ElementTree as ET


def main():
    path = sys.argv[1]
    tree = ET.parse(path)
    root = tree.getroot()
    if len(sys.argv) > 2 and sys.argv[2] == "--english":
        for msg in root.iter("message"):
            tr = msg.find("translation")
            if msg.get("numerus") != "yes" or tr is None or tr.get("type") != "unfinished":
                continue
            src = msg.findtext("source")
            for child in list(tr):
                tr.remove(child)
            tr.text = None
            for form in (src.replace("(s)", ""), src.replace("(s)", "s")):
                ET.SubElement(tr, "numerusform").text = form
            tr.attrib.pop("type", None)
        write(tree, path)
        return
    if sys.stdin.isatty() or len(sys.argv) > 2 and sys.argv[2] == "--list":
        for ctx in root.iter("context"):
            name = ctx.findtext("name")
            for msg in ctx.iter("message"):
                tr = msg.find("translation")
                text = "".join(tr.itertext()) if tr is not None else ""
                if tr is not None and (tr.get("type") == "unfinished" or not text.strip()):
                    src = msg.findtext("source").replace("\n", "\\n")
                    print(f"{name}\t{src}")
        return
    table = {}
    for line in sys.stdin.read().splitlines():
        if not line.strip():
            continue
        parts = line.split("\t")
        if len(parts) < 3:
            sys.exit(f"bad line (want context<TAB>source<TAB>translation): {line!r}")
        ctx, src, *forms = (p.replace("\\n", "\n") for p in parts)
        table[(ctx, src)] = forms
    used = set()
    for ctx in root.iter("context"):
        name = ctx.findtext("name")
        for msg in ctx.iter("message"):
            key = (name, msg.findtext("source"))
            if key in table:
                tr = msg.find("translation")
                forms = table[key]
                if msg.get("numerus") == "yes":
                    for child in list(tr):
                        tr.remove(child)
                    tr.text = None
                    for form in forms:
                        ET.SubElement(tr, "numerusform").text = form
                else:
                    tr.text = forms[0]
                tr.attrib.pop("type", None)
                used.add(key)
    for key in table.keys() - used:
        print(f"not found: {key[0]}\t{key[1]}", file=sys.stderr)
    write(tree, path)


def write(tree, path):
    ET.indent(tree, space="    ")
    with open(path, "wb") as f:
        f.write(b'<?xml version="1.0" encoding="utf-8"?>\n<!DOCTYPE TS>\n')
        tree.write(f, encoding="utf-8", xml_declaration=False)
        f.write(b"\n")


main()
