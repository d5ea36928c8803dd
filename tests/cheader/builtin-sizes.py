#!/usr/bin/env python3
"""Every built-in type's size, three ways, in every {$mode}, for one target.

  builtin-sizes.py CLI BUILTINS_CPP TARGET C_COMPILER WORK_DIR

The built-ins are the rows of the table the header mode reads (BUILTINS_CPP). For each mode a unit gives each
built-in with a C form a type, a record field, a parameter and (for ordinals and pointers) a result, and says what
{$IF SizeOf(T) = N} finds for it (D_T) and what the layout model lays out (L_T = SizeOf of the type). The header
quillmark-cli writes for it is compiled by the target's C compiler with a C file that holds the C type's sizeof
to both (the header's --layout-asserts hold each record to the layout), and redeclares each routine with the type's typedef, so that a prototype spelling another C type than
the typedef's is a conflict. A few ctypes names hold the target's C data model (long, wchar_t, long double,
size_t) to the compiler's. Skipped (77) where the compiler is missing.
"""

import os
import re
import shutil
import subprocess
import sys

MODES = ["", "fpc", "objfpc", "delphi", "delphiunicode", "tp", "macpas", "iso"]
# Every size a built-in may have; {$IF} tells which one it is.
SIZES = [1, 2, 4, 6, 8, 10, 12, 16, 256]
# The ctypes names whose size is the C data model's, not a fixed width's.
CTYPES = ["cint", "clong", "culong", "clonglong", "csize_t", "cssize_t", "clongdouble", "cbool"]

ROW = re.compile(r'\{u"(\w+)", Sizing::(\w+), \d+, Range::(\w+), CForm::(\w+),')


def built_ins(path):
    with open(path, encoding="utf-8") as f:
        return [m.groups() for m in ROW.finditer(f.read())]


def unit_text(mode, rows):
    lines = ["unit BuiltinSizes;"]
    if mode:
        lines.append("{$mode %s}" % mode)
    lines += ["interface", "uses ctypes;", "type"]
    for name, sizing, rng, form in rows:
        lines.append(f"  T_{name} = {name};")
        if form != "Interface":  # counted: no C form in a record
            lines.append(f"  R_{name} = record f: {name}; end;")
    for name in CTYPES:
        lines.append(f"  C_{name} = {name};")
        # After a byte: where C's alignment of the type is not the Pascal one, the header pads.
        lines.append(f"  RC_{name} = record a: Byte; f: {name}; end;")
    lines.append("const")
    for name, sizing, rng, form in rows:
        lines.append(f"  L_{name} = SizeOf(T_{name});")
        for n in SIZES:
            lines.append(f"{{$IF SizeOf({name}) = {n}}}  D_{name} = {n}; {{$ENDIF}}")
    for name in CTYPES:
        lines.append(f"  LC_{name} = SizeOf(C_{name});")
    for name, sizing, rng, form in routine_rows(rows):
        lines.append(f"procedure P_{name}(a: {name}); cdecl; external 'sizes';")
        if returns(sizing, rng, form):
            lines.append(f"function F_{name}: {name}; cdecl; external 'sizes';")
    lines += ["implementation", "end."]
    return "\n".join(lines) + "\n"


def routine_rows(rows):
    # Extended, Real48 and a GUID by value have no C form that C passes alike.
    return [r for r in rows if r[1] not in ("Extended", "Real48", "Guid")]


def returns(sizing, rng, form):
    # Ordinals and plain pointers come back as C returns them on every target.
    return rng != "None" or (sizing == "Pointer" and form == "Spelled")


def check_text(rows):
    lines = ['#include "unit.h"']
    for name, sizing, rng, form in rows:
        lines.append(f'_Static_assert(sizeof(T_{name}) == D_{name}, "{name}: C\'s sizeof is not {{$IF SizeOf}}");')
        lines.append(f'_Static_assert(L_{name} == D_{name}, "{name}: the laid-out size is not {{$IF SizeOf}}");')
        if form != "Interface":
            lines.append(
                f'_Static_assert(sizeof(((R_{name} *)0)->f) == D_{name}, "{name}: the field\'s C type is not its size");'
            )
    for name in CTYPES:
        lines.append(f'_Static_assert(sizeof(C_{name}) == LC_{name}, "{name}: C\'s sizeof is not the laid-out size");')
    for name, sizing, rng, form in routine_rows(rows):
        lines.append(f"void __cdecl P_{name}(T_{name} a);")
        if returns(sizing, rng, form):
            lines.append(f"T_{name} __cdecl F_{name}(void);")
    return "\n".join(lines) + "\n"


def main():
    cli, table, target, cc, work = sys.argv[1:6]
    if shutil.which(cc) is None:
        print(f"{cc} not found: skipped")
        return 77
    rows = [r for r in built_ins(table) if r[3] != "Managed"]
    if len(rows) < 50:
        print(f"read {len(rows)} built-ins off {table}: is its row format another?")
        return 1
    os.makedirs(work, exist_ok=True)
    failed = []
    for mode in MODES:
        label = mode or "no {$mode}"
        folder = os.path.join(work, mode or "default")
        os.makedirs(folder, exist_ok=True)
        unit = os.path.join(folder, "BuiltinSizes.pas")
        with open(unit, "w", encoding="utf-8") as f:
            f.write(unit_text(mode, rows))
        with open(os.path.join(folder, "check.c"), "w", encoding="utf-8") as f:
            f.write(check_text(rows))
        run = subprocess.run(
            [cli, "--header", "--layout-asserts", "--target", target, "-o", os.path.join(folder, "unit.h"), unit],
            capture_output=True,
            text=True,
        )
        if run.returncode != 0:
            failed.append(f"{label}: quillmark-cli failed\n{run.stderr}")
            continue
        # Every built-in with a C form has one: a warning here is a row the header could not write.
        warnings = [w for w in run.stderr.splitlines() if "warning" in w and "no C type of that size" not in w]
        if warnings:
            failed.append(f"{label}: {len(warnings)} warnings\n" + "\n".join(warnings[:20]))
        c = subprocess.run(
            [cc, "-std=c11", "-Wall", "-Werror", "-fsyntax-only", "check.c"], cwd=folder, capture_output=True, text=True
        )
        if c.returncode != 0:
            errors = [e for e in c.stderr.splitlines() if "error" in e]
            failed.append(f"{label}: {cc} rejects the header's sizes ({folder}/check.c)\n" + "\n".join(errors[:40]))
    if failed:
        print("\n\n".join(failed))
        return 1
    print(f"{len(rows)} built-ins in {len(MODES)} modes on {target}: {{$IF SizeOf}}, the layout and {cc}'s sizeof agree")
    return 0


if __name__ == "__main__":
    sys.exit(main())
