#!/usr/bin/env python3
"""Fails when a source or header includes a module its own module may not use.

The build catches this for every .cpp file; headers are compiled only where
they are included, so a wrong-way include in a header is caught here.
Usage: check_module_includes.py <src dir> <module roots file>
The roots file has one line per module: <module>=<root>;<root>;...
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def main():
    src, roots_file = sys.argv[1], sys.argv[2]
    modules = {}
    with open(roots_file, encoding="utf-8") as f:
        for line in f:
            if "=" in line:
                name, roots = line.strip().split("=", 1)
                modules[name] = [r for r in roots.split(";") if r]
    # Longest first, so features/x wins over a plain prefix.
    names = sorted(modules, key=len, reverse=True)
    faults = []
    for module in names:
        base = os.path.join(src, module)
        for folder, _, files in os.walk(base):
            # Files of a nested module are checked against its own roots.
            owner = next(name for name in names if (folder + "/").startswith(os.path.join(src, name) + "/"))
            if owner != module:
                continue
            for file in files:
                if not file.endswith((".h", ".cpp")):
                    continue
                path = os.path.join(folder, file)
                with open(path, encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        match = INCLUDE.match(line)
                        if not match:
                            continue
                        header = match.group(1)
                        if os.path.exists(os.path.join(folder, header)):
                            continue
                        if any(os.path.exists(os.path.join(root, header)) for root in modules[module]):
                            continue
                        if os.path.exists(os.path.join(src, header)):
                            faults.append(f"{os.path.relpath(path, src)}:{number}: {module} may not include {header}")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
