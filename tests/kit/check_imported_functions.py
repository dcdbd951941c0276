#!/usr/bin/env python3
"""Fails when a built Windows program imports a function that Windows 7 SP1
without updates lacks.

A missing import keeps the loader from starting the program at all, before
any of its code runs.  MinGW's headers declare most functions without a
version guard, so the compiler cannot catch this: every function a program
imports must have a row in the table (tests/kit/known_functions.txt) naming
the oldest Windows its documentation gives, and that Windows must not be
newer than Windows 7.

  check_imported_functions.py TABLE PROGRAM... [--embedded PROGRAM:ID...]

--embedded checks the program a program carries as RT_RCDATA resource ID
(the installer's uninstaller, 102) as well.
"""
import argparse
import pathlib
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "tools"))
from pe_file import PeFile  # noqa: E402

# Oldest first.  A row's Windows may go on after one of these ("Windows XP
# SP1", "Windows 8 (Windows 7 SP1 with KB2533623)"): the longest name it
# starts with counts.
WINDOWS_RELEASES = ["Windows 2000", "Windows XP", "Windows Vista", "Windows 7", "Windows 8", "Windows 8.1",
                    "Windows 10", "Windows 11"]
TARGET = "Windows 7"

IMPORT_LINE = re.compile(r"^\s*[0-9a-fA-F]+\s+(\d+)\s+(\S+)")


def release_rank(text):
    names = [name for name in WINDOWS_RELEASES if text == name or text.startswith(name + " ")]
    if not names:
        raise ValueError(f"names no Windows release known here: {text!r}")
    return WINDOWS_RELEASES.index(max(names, key=len))


def read_table(path):
    """{(dll, function): oldest Windows}; refuses malformed and repeated rows."""
    table = {}
    for number, line in enumerate(pathlib.Path(path).read_text(encoding="utf-8").splitlines(), 1):
        line = line.strip()
        if not line or line.startswith("#"):
            continue
        fields = line.split(None, 2)
        if len(fields) != 3:
            raise ValueError(f"{path}:{number}: expected DLL, function and oldest Windows: {line!r}")
        dll, function, oldest = fields
        key = (dll.lower(), function)
        if key in table:
            raise ValueError(f"{path}:{number}: {dll}!{function} has a row already")
        try:
            release_rank(oldest)
        except ValueError as problem:
            raise ValueError(f"{path}:{number}: {problem}") from None
        table[key] = oldest
    return table


def imported_functions(program):
    """[(dll, function)] as objdump lists them; an import by ordinal reads #N."""
    dump = subprocess.run(["objdump", "-p", str(program)], check=True, capture_output=True, text=True).stdout
    imports, dll = [], None
    for line in dump.splitlines():
        if "DLL Name:" in line:
            dll = line.split("DLL Name:", 1)[1].strip().lower()
            continue
        if dll is None:
            continue
        if not line.strip():
            dll = None
            continue
        if "Hint/Ord" in line:
            continue
        match = IMPORT_LINE.match(line)
        if not match:
            raise ValueError(f"{program}: cannot read the import line {line!r}")
        ordinal, name = match.groups()
        imports.append((dll, name if name != "<none>" else f"#{ordinal}"))
    return imports


def problems_of(imports, table):
    target = release_rank(TARGET)
    problems = []
    for dll, function in sorted(set(imports)):
        oldest = table.get((dll, function))
        if oldest is None:
            problems.append(f"{dll}!{function}, which has no row in the table: add one naming the oldest "
                            "Windows its documentation gives")
        elif release_rank(oldest) > target:
            problems.append(f"{dll}!{function}, which needs {oldest}")
    return problems


def check(name, program, table):
    imports = imported_functions(program)
    if not imports:
        print(f"FAIL {name}: no imported function found")
        return 1
    problems = problems_of(imports, table)
    for problem in problems:
        print(f"FAIL {name} imports {problem}")
    if not problems:
        print(f"ok   {name}: {len(set(imports))} functions, all on {TARGET} SP1 without updates")
    return 1 if problems else 0


def check_embedded(embedded, table, scratch):
    program, _, resource = embedded.rpartition(":")
    carried = PeFile(program).rcdata(int(resource))
    if carried[:2] != b"MZ":
        print(f"FAIL {program}: resource {resource} is not a program")
        return 1
    copy = pathlib.Path(scratch) / f"resource-{resource}.exe"
    copy.write_bytes(carried)
    return check(f"{program} (resource {resource})", copy, table)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("table", type=pathlib.Path)
    parser.add_argument("programs", nargs="+", type=pathlib.Path)
    parser.add_argument("--embedded", nargs="*", default=[], metavar="PROGRAM:ID")
    args = parser.parse_args()

    table = read_table(args.table)
    missing = [str(p) for p in args.programs if not p.is_file()]
    if missing:
        print("FAIL missing programs: " + ", ".join(missing))
        return 1
    failures = sum(check(str(program), program, table) for program in args.programs)
    with tempfile.TemporaryDirectory() as scratch:
        failures += sum(check_embedded(embedded, table, scratch) for embedded in args.embedded)
    print(f"{len(args.programs) + len(args.embedded)} programs checked, {failures} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
