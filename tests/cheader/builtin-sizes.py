#!/usr/bin/env python3
"""Every built-in type's size, three ways, in every {$mode}, for one target.

  builtin-sizes.py CLI BUILTINS_CPP TARGET C_COMPILER WORK_DIR [WINDOWS_FPC_DIR]

The built-ins are the rows of the table the header mode reads (BUILTINS_CPP). For each mode a unit gives each
built-in with a C form a type, a record field, a parameter and (for ordinals and pointers) a result, and says what
{$IF SizeOf(T) = N} finds for it (D_T) and what the layout model lays out (L_T = SizeOf of the type). The header
quillmark-cli writes for it is compiled by the target's C compiler with a C file that holds the C type's sizeof
to both (the header's --layout-asserts hold each record to the layout) and redeclares each routine with the
type's typedef, so that a prototype spelling another C type than the typedef's is a conflict. A few ctypes names,
each also after a byte in a record, hold the target's C data model (long, long double, size_t) to the compiler's;
MaxInt, High and Low(Integer) and typed constants are held to the mode's Integer. Skipped (77) where the compiler
is missing.

Where the target's Free Pascal is at hand (fpc for unix; for the Windows ones, the compilers tools/windows-fpc.sh
builds into WINDOWS_FPC_DIR, run under wine), a program of it in each mode prints SizeOf of each built-in it knows,
and of each ctypes record, and the header's values are held to those too: the three may agree and all be wrong.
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
CTYPES = ["cint", "clong", "culong", "clonglong", "csize_t", "clongdouble", "cbool"]
# Types with no C form whose size {$IF} and the layout still know: string is a ShortString under {$H-}.
SIZED = ["string", "shortstring"]
# The System constants that are the mode's Integer's, and typed constants (variables) of the mode's Integer and
# Char, by the names the unit gives them.
TYPED = ["TC_integer: Integer = 0;", "TC_char: Char = 'a';"]
CONSTANTS = {
    "maxint": "MaxInt",
    "highinteger": "High(Integer)",
    "lowinteger": "Low(Integer)",
    "typedinteger": "SizeOf(TC_integer)",
    "typedhigh": "High(TC_integer)",
    "typedchar": "SizeOf(TC_char)",
}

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
    for name in SIZED:
        lines.append(f"  L_{name} = SizeOf({name});")
        for n in SIZES:
            lines.append(f"{{$IF SizeOf({name}) = {n}}}  D_{name} = {n}; {{$ENDIF}}")
    lines += [f"  {t}" for t in TYPED]
    for name, value in CONSTANTS.items():
        lines.append(f"  K_{name} = {value};")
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
    for name in SIZED:
        lines.append(f'_Static_assert(L_{name} == D_{name}, "{name}: the laid-out size is not {{$IF SizeOf}}");')
    lines.append('_Static_assert(K_highinteger == (1LL << (8 * sizeof(T_integer) - 1)) - 1, "High(Integer)");')
    lines.append('_Static_assert(K_lowinteger == -K_highinteger - 1, "Low(Integer)");')
    lines.append('_Static_assert(K_maxint == K_highinteger, "MaxInt is not High(Integer)");')
    lines.append('_Static_assert(K_typedinteger == D_integer && K_typedhigh == K_highinteger, "a typed Integer");')
    lines.append('_Static_assert(K_typedchar == D_char, "a typed Char");')
    for name, sizing, rng, form in routine_rows(rows):
        lines.append(f"void __cdecl P_{name}(T_{name} a);")
        if returns(sizing, rng, form):
            lines.append(f"T_{name} __cdecl F_{name}(void);")
    return "\n".join(lines) + "\n"


def free_pascal(target, tools):
    """The command that compiles a program for the target and the one that runs it; None where there is none."""
    if target == "unix":
        return (["fpc"], []) if shutil.which("fpc") else None
    if target not in ("windows-fpc", "windows64-fpc") or not tools:
        return None
    here = os.path.dirname(os.path.abspath(__file__))
    built = subprocess.run(["bash", os.path.join(here, "..", "..", "tools", "windows-fpc.sh"), tools])
    if built.returncode == 77:  # its tools are missing, as it says
        return None
    if built.returncode != 0:
        raise SystemExit(f"tools/windows-fpc.sh could not build Free Pascal for {target} into {tools}")
    compiler = "fpc-win32" if target == "windows-fpc" else "fpc-win64"
    return [os.path.join(tools, compiler)], [os.path.join(tools, "wine")]


def program_text(mode, names, records):
    lines = ["{$mode %s}" % mode] if mode else []
    # An ISO program names its files and has no uses clause.
    lines.append("program Sizes(output);" if mode == "iso" else "program Sizes;")
    if mode != "iso":
        lines += ["uses ctypes;", "type"] + [f"  RC_{n} = record a: Byte; f: {n}; end;" for n in records]
    lines += ["const"] + [f"  {t}" for t in TYPED]
    lines.append("begin")
    lines += [f"  writeln('D_{n} ', SizeOf({n}));" for n in names]
    lines += [f"  writeln('K_{n} ', {value});" for n, value in CONSTANTS.items()]
    for n in records if mode != "iso" else []:
        lines.append(f"  writeln('RC_{n} ', SizeOf(RC_{n}), ' ', PtrUInt(@RC_{n}(nil^).f));")
    lines.append("end.")
    return "\n".join(lines) + "\n"


def fpc_sizes(fpc, mode, names, folder):
    """What Free Pascal says ({"D_x": "N", "RC_x": "N OFFSET"}, None where it built nothing) and a note: the names
    it does not know, left out, or why nothing was compared, or its messages where it failed."""
    compile_cmd, run = fpc
    names = list(names)
    unknown = []
    for _ in range(8):
        with open(os.path.join(folder, "Sizes.pas"), "w", encoding="utf-8") as f:
            f.write(program_text(mode, names, CTYPES))
        built = subprocess.run(compile_cmd + ["-v0e", "Sizes.pas"], cwd=folder, capture_output=True, text=True)
        if built.returncode == 0:
            break
        lines = program_text(mode, names, CTYPES).splitlines()
        bad = set()
        for m in re.finditer(r"Sizes\.pas\((\d+),\d+\) Error: Identifier not found", built.stdout):
            word = re.search(r"'D_(\w+) '", lines[int(m.group(1)) - 1])
            if word:
                bad.add(word.group(1))
        if not bad:
            missing = re.search(r"Can't find unit (\w+) used by Sizes", built.stdout)
            if missing:  # a mode's own unit, which tools/windows-fpc.sh does not build
                return {}, f"its unit {missing.group(1)} is not built: not compared"
            return None, built.stdout
        unknown += sorted(bad)
        names = [n for n in names if n not in bad]
    else:
        return None, "too many names it does not know"
    out = subprocess.run(run + [os.path.join(folder, "Sizes" + (".exe" if run else ""))], capture_output=True, text=True)
    said = {}
    for line in out.stdout.replace("\r", "").splitlines():
        key, _, value = line.partition(" ")
        said[key] = value.strip()
    return said, "does not know " + ", ".join(unknown) if unknown else ""


def header_values(header):
    """The header's D_x defines and its RC_x size and offset checks, as fpc_sizes spells them."""
    with open(header, encoding="utf-8") as f:
        text = f.read()
    values = dict(re.findall(r"#define (D_\w+) (\d+)", text))
    values.update(re.findall(r"#define (K_\w+) \(?(-?\d+)(?:LL)?\)?", text))
    for name, size in re.findall(r'_Static_assert\(sizeof\((RC_\w+)\) == (\d+)', text):
        offset = re.search(r"offsetof\(%s, f\) == (\d+)" % name, text)
        values[name] = f"{size} {offset.group(1) if offset else '?'}"
    return values


def main():
    cli, table, target, cc, work = sys.argv[1:6]
    tools = os.path.abspath(sys.argv[6]) if len(sys.argv) > 6 else ""
    if shutil.which(cc) is None:
        print(f"{cc} not found: skipped")
        return 77
    rows = [r for r in built_ins(table) if r[3] != "Managed"]
    if len(rows) < 50:
        print(f"read {len(rows)} built-ins off {table}: is its row format another?")
        return 1
    os.makedirs(work, exist_ok=True)
    fpc = free_pascal(target, tools)
    failed = []
    notes = []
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
        # Every built-in with a C form has one: a warning here is a row the header could not write. Expected:
        # the reals C has no type of the size of, written as bytes, and the typed constants, which are variables.
        expected = ("no C type of that size", "a typed constant is a variable")
        warnings = [w for w in run.stderr.splitlines() if "warning" in w and not any(e in w for e in expected)]
        if warnings:
            failed.append(f"{label}: {len(warnings)} warnings\n" + "\n".join(warnings[:20]))
        c = subprocess.run(
            [cc, "-std=c11", "-Wall", "-Werror", "-fsyntax-only", "check.c"], cwd=folder, capture_output=True, text=True
        )
        if c.returncode != 0:
            errors = [e for e in c.stderr.splitlines() if "error" in e]
            failed.append(f"{label}: {cc} rejects the header's sizes ({folder}/check.c)\n" + "\n".join(errors[:40]))
        if fpc:
            said, note = fpc_sizes(fpc, mode, [r[0] for r in rows] + SIZED, folder)
            if said is None:
                failed.append(f"{label}: Free Pascal did not build {folder}/Sizes.pas\n{note}")
                continue
            if note:
                notes.append(f"{label}: Free Pascal {note}")
            ours = header_values(os.path.join(folder, "unit.h"))
            wrong = [f"{k}: fpc {v}, the header {ours.get(k)}" for k, v in sorted(said.items()) if ours.get(k) != v]
            if wrong:
                failed.append(f"{label}: the header is not Free Pascal's\n" + "\n".join(wrong))
    if notes:
        print("\n".join(notes))
    if failed:
        print("\n\n".join(failed))
        return 1
    three = f"{{$IF SizeOf}}, the layout, {cc}'s sizeof"
    held = f"{three} and Free Pascal's SizeOf agree" if fpc else f"{three} agree (no compiler of the target's Pascal here)"
    print(f"{len(rows)} built-ins in {len(MODES)} modes on {target}: {held}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
