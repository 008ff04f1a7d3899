#!/usr/bin/env python3
"""Turns the icon font's codepoint map (SCSS) into a sorted C++ table."""
import argparse
import re
import sys

ENTRY = re.compile(r'^\s*"([a-z0-9_]+)"\s*:\s*([0-9a-fA-F]+)\s*,?\s*$')


def main() -> int:
    parser = argparse.ArgumentParser()
    parser.add_argument("--codepoints", required=True)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    icons = {}
    with open(args.codepoints, encoding="utf-8") as source:
        for line in source:
            match = ENTRY.match(line)
            if match:
                icons[match.group(1)] = int(match.group(2), 16)
    if len(icons) < 1000:
        print(f"{args.codepoints}: only {len(icons)} icons found", file=sys.stderr)
        return 1
    with open(args.out, "w", encoding="utf-8") as out:
        out.write("// Generated from the icon font's codepoint map; do not edit.\n")
        for name in sorted(icons):
            out.write(f'{{"{name}", 0x{icons[name]:x}}},\n')
    return 0


if __name__ == "__main__":
    sys.exit(main())
