#!/usr/bin/env python3
"""Collects the one-line notes on components' designer fields from the sources, for
`runner --list-components --json`: for each class with ENGINE_COMPONENT(Name), each field its
Fields() hands to the visitor as v("field", member) and the comment on that member's declaration
(`float mSpeed = 4;  // units a second`). Writes a C++ table:

    python3 scripts/field-notes.py OUT.inc DIR...
"""
import os
import re
import sys

COMPONENT = re.compile(r"ENGINE_COMPONENT\((\w+)\)")
VISIT = re.compile(r'\bv\("(\w+)",\s*(\w+)\s*[,)]')
CLASS = re.compile(r"^\s*class\s+(\w+)\b[^;]*$")


def notes_of(text, member):
    # The trailing comment of the member's declaration (comment blocks above name sections, not fields).
    decl = re.compile(r"^\s*[\w:<>, *&]+?\s+" + re.escape(member) + r"\s*(\{[^;]*\}|=[^;]*)?;\s*(//\s*(.*))?$")
    for line in text.splitlines():
        m = decl.match(line)
        if not m:
            continue
        if m.group(3):
            return m.group(3).strip()
    return ""


def main():
    out, dirs = sys.argv[1], sys.argv[2:]
    sources = {}
    for d in dirs:
        for top, _, names in os.walk(d):
            for n in names:
                if n.endswith((".h", ".cpp")):
                    p = os.path.join(top, n)
                    with open(p, encoding="utf-8", errors="replace") as f:
                        sources[p] = f.read()
    rows = []
    for path, text in sorted(sources.items()):
        if not path.endswith(".h"):
            continue
        for m in COMPONENT.finditer(text):
            name = m.group(1)
            base = path[:-2]
            body = text + "\n" + sources.get(base + ".cpp", "")
            seen = set()
            for field, member in VISIT.findall(body):
                if field in seen:
                    continue
                seen.add(field)
                note = notes_of(text, member)
                if note:
                    rows.append((name, field, note))
    esc = lambda s: s.replace("\\", "\\\\").replace('"', '\\"')
    text = "// Made by scripts/field-notes.py from the components' sources; do not edit.\n"
    text += "".join('{"%s", "%s", "%s"},\n' % (esc(a), esc(b), esc(c)) for a, b, c in rows)
    os.makedirs(os.path.dirname(out) or ".", exist_ok=True)
    with open(out, "w") as f:
        f.write(text)


if __name__ == "__main__":
    main()
