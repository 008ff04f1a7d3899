#!/usr/bin/env python3
"""Fails when a file uses a module, a library or a QML type its module may not use.

The build catches a wrong-way include in every .cpp file; headers are compiled
only where they are included, a relative include finds its file whatever the
include roots say, and the system's include folders hold libmpv and SQLite for
everyone, so this checks:
- every quoted include, resolved to the real file (relative ones too), against
  the module table;
- every angle include of a project header as a quoted one, and of a
  third-party library against the places the library table allows it;
- every QML type a QML file uses (a QML file's name, or a C++ type registered
  with QML_ELEMENT, QML_NAMED_ELEMENT or QML_SINGLETON), bare or qualified by
  the name the module Kelv is imported as, and every QML file it names by URL
  (a Loader's source), against the module table, as for includes.
Usage: check_module_includes.py <src dir> <module roots file> [<libraries file>]
                                 [--probe <path under src> <file>]
With --probe only <file> is checked, as if it were at <path under src>.
The roots file has one line per module: <module>=<root>;<root>;...
The libraries file has one line per library: <header prefix> ...=<place> ...
where a place is a folder under src and "*" stands for one folder name.
"""
import fnmatch
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
# The app's QML files are resources under this prefix, at their place in src.
QML_URL = re.compile(r'["\'](?:qrc:)?/qt/qml/Kelv/([^"\']+\.qml)["\']')
KELV_ALIAS = re.compile(r"^\s*import\s+Kelv(?:\s+[\d.]+)?\s+as\s+(\w+)", re.M)
SYSTEM_INCLUDE = re.compile(r"^\s*#\s*include\s+<([^>]+)>")
# The app module sits above every module; the host program above it.
TOP = ("app", "runner")


class Table:
    def __init__(self, src, roots_file):
        self.src = os.path.realpath(src)
        self.roots = {}
        with open(roots_file, encoding="utf-8") as f:
            for line in f:
                if "=" in line:
                    name, roots = line.strip().split("=", 1)
                    self.roots[name] = [r for r in roots.split(";") if r]
        # Longest first, so features/x/presentation wins over features/x.
        self.names = sorted(self.roots, key=len, reverse=True)
        base = os.path.dirname(self.roots["core"][-1])
        self.reach = {
            module: {used for used in self.roots if os.path.join(base, used.replace("/", "_")) in roots}
            for module, roots in self.roots.items()
        }

    def owner(self, path):
        """The module that holds a file under src, or None outside src."""
        relative = os.path.relpath(os.path.realpath(path), self.src)
        if relative.startswith(".."):
            return None
        for name in self.names:
            if (relative + "/").startswith(name + "/"):
                return name
        top = relative.split("/")[0]
        return top if top in TOP else None

    def may_use(self, user, used):
        if used is None or used == user or user in TOP and used != "runner":
            return True
        return used in self.reach.get(user, ())


def source_files(src, endings):
    for folder, _, files in os.walk(src):
        for file in sorted(files):
            if file.endswith(endings):
                yield os.path.join(folder, file)


def read_libraries(path):
    libraries = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            if "=" in line:
                headers, places = line.strip().split("=", 1)
                libraries.append((headers.split(), places.split()))
    return libraries


def check_includes(table, libraries, path, text, faults):
    module = table.owner(path)
    if module is None or module == "runner":
        return
    folder = os.path.dirname(path)
    relative = os.path.relpath(path, table.src)
    for number, line in enumerate(text.splitlines(), 1):
        match = INCLUDE.match(line)
        if match:
            header = match.group(1)
            # Found as the compiler finds it: beside the file first.
            beside = os.path.join(folder, header)
            target = beside if os.path.exists(beside) else os.path.join(table.src, header)
            if os.path.exists(target) and not table.may_use(module, table.owner(target)):
                faults.append(f"{relative}:{number}: {module} may not include {header}")
            continue
        match = SYSTEM_INCLUDE.match(line)
        if not match:
            continue
        header = match.group(1)
        # A project header in angle brackets reaches it through the same roots.
        target = os.path.join(table.src, header)
        if os.path.isfile(target):
            if not table.may_use(module, table.owner(target)):
                faults.append(f"{relative}:{number}: {module} may not include <{header}>")
            continue
        for prefixes, places in libraries:
            if not any(header.startswith(prefix) for prefix in prefixes):
                continue
            if not any(fnmatch.fnmatch(relative, place + "/*") for place in places):
                faults.append(f"{relative}:{number}: {module} may not include <{header}>")


def strip_qml(text):
    text = re.sub(r"//[^\n]*|/\*.*?\*/", "", text, flags=re.S)
    return re.sub(r'"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'', '""', text)


def qml_types(table):
    """Each QML type of the module Kelv and the modules that define it."""
    types = {}
    for path in source_files(table.src, (".qml", ".h")):
        module = table.owner(path)
        if module is None:
            continue
        if path.endswith(".qml"):
            types.setdefault(os.path.basename(path)[:-4], set()).add(module)
            continue
        with open(path, encoding="utf-8", errors="replace") as f:
            text = f.read()
        cls = None
        for match in re.finditer(
            r"\b(?:class|struct)\s+(\w+)\s*(?:final\s*)?[:{]|QML_NAMED_ELEMENT\((\w+)\)|\b(QML_ELEMENT|QML_SINGLETON)\b",
            text,
        ):
            if match.group(1):
                cls = match.group(1)
            elif match.group(2):
                types.setdefault(match.group(2), set()).add(module)
            elif cls:
                types.setdefault(cls, set()).add(module)
    return types


def check_qml(table, types, path, text, faults):
    module = table.owner(path)
    if module is None:
        return
    relative = os.path.relpath(path, table.src)
    stripped = strip_qml(text)
    names = set(re.findall(r"(?<![\w.])([A-Z]\w*)\b", stripped))
    for alias in set(KELV_ALIAS.findall(stripped)):
        names.update(re.findall(rf"(?<![\w.]){alias}\.([A-Z]\w*)\b", stripped))
    for name in sorted(names):
        owners = types.get(name, set())
        if owners and module not in owners and not any(table.may_use(module, o) for o in owners):
            used = ", ".join(sorted(owners))
            faults.append(f"{relative}: {module} may not use {name} of {used}")
    code = re.sub(r"//[^\n]*|/\*.*?\*/", "", text, flags=re.S)
    for url in sorted(set(QML_URL.findall(code))):
        target = os.path.join(table.src, url)
        if not table.may_use(module, table.owner(target)):
            faults.append(f"{relative}: {module} may not load {url}")


def read(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        return f.read()


def main():
    arguments = sys.argv[1:]
    probe = None
    if "--probe" in arguments:
        at = arguments.index("--probe")
        probe = arguments[at + 1 : at + 3]
        del arguments[at : at + 3]
    table = Table(arguments[0], arguments[1])
    libraries = read_libraries(arguments[2]) if len(arguments) > 2 else []
    if probe:
        files = [(os.path.join(table.src, probe[0]), read(probe[1]))]
    else:
        files = [(path, read(path)) for path in source_files(table.src, (".h", ".cpp", ".qml"))]
    types = qml_types(table)
    faults = []
    for path, text in files:
        if path.endswith(".qml"):
            check_qml(table, types, path, text, faults)
        else:
            check_includes(table, libraries, path, text, faults)
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
