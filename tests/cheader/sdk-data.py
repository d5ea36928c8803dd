#!/usr/bin/env python3
"""The header mode's SDK data (core/cheader/sdk/*.txt) against mingw-w64's own headers, for one Windows target.

  sdk-data.py SDK_DIR TARGET C_COMPILER WORK_DIR
  sdk-data.py --names SDK_DIR    (writes SDK_DIR/names.txt again; needs clang and both mingw-w64 compilers)

Every size, alignment, constant and header the data claims is asserted in a C file that includes <windows.h>
and compiled by the target's compiler. The stand-in declarations (declarations.txt) are compiled first on their
own, without <windows.h>, into an object whose symbols' sizes are each declared type's size and alignment and
each field's offset (common symbols, whose value is their size); the C file then holds the SDK's types to those.
Every name of names.txt is declared by the headers as what the data says it is, behind the guard it names. Skipped
(77) where the compiler is missing.
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile


def rows(sdk, name):
    with open(os.path.join(sdk, name + ".txt"), encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if line and not line.startswith("#"):
                yield line


def top_level_fields(declaration):
    """The plain fields ("TYPE name;" or "TYPE name[N];") of a struct declaration, outside nested braces."""
    body = declaration[declaration.find("{") + 1 : declaration.rfind("}")]
    depth, field, fields = 0, "", []
    for c in body:
        if c == "{":
            depth += 1
        elif c == "}":
            depth -= 1
            field = ""
        elif c == ";" and depth == 0:
            m = re.search(r"([A-Za-z_][A-Za-z0-9_]*)\s*(\[[^\]]*\])?\s*$", field)
            if m and "(" not in field:
                fields.append(m.group(1))
            field = ""
        elif depth == 0:
            field += c
    return fields


# What a whole <windows.h> adds to one that WIN32_LEAN_AND_MEAN trims, in its order, each header with its guard.
FULL_HEADERS = [
    ("cderr", "_INC_CDERR"), ("dde", "_DDEHEADER_INCLUDED_"), ("ddeml", "_INC_DDEMLH"), ("dlgs", "_DLGSH_INCLUDED_"),
    ("lzexpand", "_LZEXPAND_"), ("mmsystem", "_INC_MMSYSTEM"), ("nb30", "NCB_INCLUDED"), ("rpc", "__RPC_H__"),
    ("shellapi", "_INC_SHELLAPI"), ("winperf", "_WINPERF_"), ("winsock", "_WINSOCKAPI_"), ("wincrypt", "__WINCRYPT_H__"),
    ("winefs", "__WINEFS_H__"), ("winscard", "_WINSCARD_H_"), ("winspool", "_WINSPOOL_"), ("ole2", "_OLE2_H_"),
    ("commdlg", "_INC_COMMDLG"), ("stralign", "__STRALIGN_H_"), ("winsvc", "_WINSVC_"), ("mcx", "_MCX_H_"),
    ("imm", "_IMM_"),
]
NAMES_HEAD = """# Every name <windows.h> declares, as mingw-w64's headers declare it: a name,
# what it is, and where on 32-bit and on 64-bit Windows. What it is, as
# letters: t a typedef, s a struct tag, u a union tag, n an enum tag, f a function or
# variable, e an enumerator, m a macro of a value, r a macro that renames
# (MessageBox: MessageBoxW), p a macro with parameters. Where: "-" for
# <windows.h> as WIN32_LEAN_AND_MEAN trims it, the guard of the header that a
# whole <windows.h> adds (_INC_COMMDLG), or "x" for not on that target. As C11
# reads them: what only the GNU modes declare (WINNT's) is not here. Then, for a
# typedef (else a struct, union or enum tag), what it is on 32-bit and on 64-bit
# Windows: a letter, i an integer (or enum), p a pointer, r a real, s a struct,
# u a union, a an array, f a function, and its size in bytes (0 for a function; a struct's or a
# union's "a" and its alignment after), "-" where it has none (incomplete).
# Made by tests/cheader/sdk-data.py --names; header.sdk.data holds it to the
# headers. Sorted by byte, as the header mode looks names up.
"""


def declared(triple, text):
    """The names a C text declares, each with its kinds, from clang's dump of its declarations."""
    dump = subprocess.run(["clang", "-target", triple, "-std=c11", "-fsyntax-only", "-Xclang", "-ast-dump", "-x", "c", "-"],
                          input=text, capture_output=True, text=True, check=True).stdout
    top = re.compile(r"^\|-(TypedefDecl|RecordDecl|EnumDecl|FunctionDecl|VarDecl) ")
    enumerator = re.compile(r"^\| [ |]*[|`]-EnumConstantDecl ")
    names, where = {}, ""
    for line in dump.splitlines():
        # A declaration's place names its file where it differs from the one before: clang's own
        # headers (the intrinsics, which gcc declares otherwise) are not the SDK's.
        if path := re.search(r"<(/[^:>]+):\d+", line):
            where = path.group(1)
        if "/clang/" in where:
            continue
        m = top.match(line)
        if m and " implicit " not in line:
            if m.group(1) in ("RecordDecl", "EnumDecl"):
                tag = re.search(r"\b(struct|union|enum) (\w+)(?: definition)?$", line)
                if tag:
                    names.setdefault(tag.group(2), set()).add({"struct": "s", "union": "u", "enum": "n"}[tag.group(1)])
            elif name := re.search(r" (\w+) '", line):
                names.setdefault(name.group(1), set()).add("t" if m.group(1) == "TypedefDecl" else "f")
        elif enumerator.match(line) and (name := re.search(r" (\w+) '", line)):
            names.setdefault(name.group(1), set()).add("e")
    return names


def defined(cc, text, predefined):
    """The macros a C text defines, each as p (with parameters), r (one that becomes another name) or m."""
    out = subprocess.run([cc, "-std=c11", "-E", "-dM", "-x", "c", "-"], input=text, capture_output=True, text=True, check=True)
    macros = {}
    for line in out.stdout.splitlines():
        m = re.match(r"#define (\w+)(\(?)", line)
        if m and m.group(1) not in predefined:
            macros[m.group(1)] = m.group(2) == "("
    # What each macro of a value becomes; a few expand to what does not preprocess alone, so errors are ignored.
    plain = [n for n, function in macros.items() if not function]
    probe = text + "".join(f'@@@ "{n}" {n}\n' for n in plain)
    out = subprocess.run([cc, "-std=c11", "-E", "-P", "-x", "c", "-"], input=probe, capture_output=True, text=True).stdout
    becomes = {}
    for line in out.splitlines():
        if line.startswith('@@@ "') and '" ' in line:
            name, expansion = line[5:].split('" ', 1)
            becomes.setdefault(name, expansion.strip())
    names = {}
    for n, function in macros.items():
        e = becomes.get(n, "")
        names[n] = {"p" if function else ("r" if re.fullmatch(r"[A-Za-z_]\w*", e) and e != n else "m")}
    return names


def write_names(sdk):
    found = {}
    for bit, triple in ((1, "i686-w64-mingw32"), (2, "x86_64-w64-mingw32")):
        cc = triple + "-gcc"
        predefined = set(re.findall(r"#define (\w+)", subprocess.run(
            [cc, "-std=c11", "-E", "-dM", "-x", "c", "/dev/null"], capture_output=True, text=True, check=True).stdout))
        text, seen = "#define WIN32_LEAN_AND_MEAN\n#include <windows.h>\n", {}
        for header, guard in [(None, "-")] + FULL_HEADERS:
            if header:
                text += f"#include <{header}.h>\n"
            names = declared(triple, text)
            for n, kinds in defined(cc, text, predefined).items():
                names.setdefault(n, set()).update(kinds)
            for n, kinds in names.items():
                seen.setdefault(n, [set(), guard])[0].update(kinds)
        for n, (kinds, guard) in seen.items():
            # Reserved names, the guard of <windows.h> itself, and the macro that trims it here.
            if n.startswith("__") or n in ("_WINDOWS_", "WIN32_LEAN_AND_MEAN"):
                continue
            row = found.setdefault(n, [set(), "x", "x"])
            row[0].update(kinds)
            row[bit] = guard
    facts = {}

    def write():
        with open(os.path.join(sdk, "names.txt"), "w", encoding="utf-8") as f:
            f.write(NAMES_HEAD)
            for n in sorted(found):
                kinds, guard32, guard64 = found[n]
                if guard32 != "x" or guard64 != "x":
                    fact = facts.get(n, ("-", "-"))
                    f.write(f"{n} {''.join(sorted(kinds))} {guard32} {guard64} {fact[0]} {fact[1]}\n")

    # What gcc does not declare as clang read it (a few of the headers differ by compiler) is left out:
    # the checks of the test, compiled, name each one at its line.
    write()
    for bit, triple in ((1, "i686-w64-mingw32"), (2, "x86_64-w64-mingw32")):
        for lean in (True, False):
            while True:
                lines = name_checks(sdk, bit, lean)
                text = "#define WIN32_LEAN_AND_MEAN\n#include <windows.h>\n"
                if not lean:
                    text += "".join(f"#include <{h}.h>\n" for h, _ in FULL_HEADERS)
                code = text + "\n".join(lines) + "\n"
                out = subprocess.run([triple + "-gcc", "-std=c11", "-w", "-fmax-errors=0", "-fsyntax-only", "-x", "c",
                                      "-"], input=code, capture_output=True, text=True)
                at = {int(m.group(1)) for m in re.finditer(r"^<stdin>:(\d+):\d+: error", out.stderr, re.M)}
                if not at:
                    break
                source = code.splitlines()
                for n in {re.findall(r"\w+", source[i - 1])[-1 if "sizeof" in source[i - 1] else 1] for i in at}:
                    found[n.removeprefix("qm_type_")][bit] = "x"
                write()
    # What each typedef (else tag) is on each target, as gcc measures it.
    for bit, triple in ((1, "i686-w64-mingw32"), (2, "x86_64-w64-mingw32")):
        for n, fact in type_facts(triple + "-gcc", {n: row for n, row in found.items() if row[bit] != "x"}).items():
            facts.setdefault(n, ["-", "-"])[bit - 1] = fact
    write()
    return 0


def spelling(name, kinds):
    """How C names the typedef of a name, else its struct, union or enum tag; None for neither."""
    if "t" in kinds:
        return name
    for letter, keyword in (("s", "struct"), ("u", "union"), ("n", "enum")):
        if letter in kinds:
            return f"{keyword} {name}"
    return None


# __builtin_classify_type's classes, as the letters of names.txt (an array or a function decays: a pointer at first).
CLASSES = {1: "i", 2: "i", 3: "i", 4: "i", 5: "p", 8: "r", 12: "s", 13: "u"}


def type_facts(cc, rows):
    """Each type's letter and size (a record's alignment too) under a whole <windows.h>, from the sizes of common
    symbols; a type gcc cannot measure (incomplete, a macro's) has none."""
    text = "#include <windows.h>\n" + "".join(f"#include <{h}.h>\n" for h, _ in FULL_HEADERS)
    types = {n: spelling(n, kinds) for n, (kinds, *_) in rows.items()}
    types = {n: t for n, t in types.items() if t and not (set(rows[n][0]) & set("mrp"))}

    obj = os.path.join(tempfile.mkdtemp(), "facts.o")

    def measure(probes):
        while True:
            lines = [f"char qm_{k}_{n}[{e}];" for n, t in types.items() if n in probes for k, e in probes[n]]
            code = text + "\n".join(lines) + "\n"
            first = code.count("\n") - len(lines) + 1
            out = subprocess.run([cc, "-std=gnu11", "-w", "-fcommon", "-fmax-errors=0", "-c", "-o", obj, "-x", "c", "-"],
                                 input=code, capture_output=True, text=True)
            at = {int(m.group(1)) for m in re.finditer(r"^<stdin>:(\d+):\d+: error", out.stderr, re.M)}
            if not at:
                break
            for i in at:
                if i >= first:
                    probes.pop(re.match(r"char qm_[a-z]_(\w+)\[", lines[i - first]).group(1), None)
        sym = subprocess.run([cc[: -len("gcc")] + "nm", obj], capture_output=True, text=True, check=True)
        sizes = {}
        for line in sym.stdout.splitlines():
            parts = line.split()
            if len(parts) == 3 and parts[1] == "C" and (m := re.match(r"_?qm_([a-z])_(\w+)$", parts[2])):
                sizes.setdefault(m.group(2), {})[m.group(1)] = int(parts[0], 16)
        return sizes

    value = lambda t: f"*({t} *)0"
    sizes = measure({n: [("k", f"1 + __builtin_classify_type({value(t)})"), ("s", f"1 + sizeof({t})"),
                         ("a", f"_Alignof({t})")] for n, t in types.items()})
    # Which of the pointers are arrays or functions: their values decay to pointers of another type, a function's to
    # the pointer its address is.
    arrays = measure({n: [("r", f"1 + !__builtin_types_compatible_p({types[n]}, __typeof__((0, {value(types[n])}))) + "
                                f"__builtin_types_compatible_p(__typeof__((0, {value(types[n])})), "
                                f"__typeof__(&{value(types[n])}))")]
                      for n, v in sizes.items() if v.get("k") == 6})
    facts = {}
    for n, v in sizes.items():
        letter = CLASSES.get(v["k"] - 1)
        if letter is None:
            continue
        if letter == "p":
            letter = {2: "a", 3: "f"}.get(arrays.get(n, {}).get("r"), "p")
        fact = f"{letter}{0 if letter == 'f' else v['s'] - 1}"  # gcc's sizeof of a function is 1
        facts[n] = fact + (f"a{v['a']}" if letter in "su" else "")
    return facts


def fact_checks(sdk, bit):
    """The C that holds each type's letter and size of names.txt, on this target, to a whole <windows.h>."""
    classes = {"i": (1, 2, 3, 4), "p": (5,), "a": (5,), "r": (8,), "f": (5,), "s": (12,), "u": (13,)}
    lines = []
    for line in rows(sdk, "names"):
        name, kinds, *where = line.split()
        fact = where[1 + bit]
        if fact == "-":
            continue
        t = spelling(name, kinds)
        m = re.fullmatch(r"([a-z])(\d+)(?:a(\d+))?", fact)
        value = f"*({t} *)0"
        test = " || ".join(f"__builtin_classify_type({value}) == {c}" for c in classes[m.group(1)])
        if m.group(1) != "f":  # gcc's sizeof of a function is 1
            test = f"({test}) && sizeof({t}) == {m.group(2)}"
        if m.group(3):
            test += f" && _Alignof({t}) == {m.group(3)}"
        if m.group(1) in "paf":  # an array's and a function's values decay to pointers, a function's to its address
            decayed = f"__typeof__((0, {value}))"
            test += (f" && {int(m.group(1) == 'p')} == __builtin_types_compatible_p({t}, {decayed})"
                     f" && {int(m.group(1) == 'f')} == __builtin_types_compatible_p({decayed}, __typeof__(&{value}))")
        lines.append(f"_Static_assert({test}, \"{name} is {fact}\");")
    return lines


def name_checks(sdk, bit, lean):
    """The C that holds this target's names of names.txt to the headers: each declared as what it is said to be,
    those of the trimmed <windows.h> (lean) or those a whole one adds."""
    lines, body, guards, last = [], [], set(), ""
    for line in rows(sdk, "names"):
        name, kinds, *where = line.split()
        if name <= last:
            raise SystemExit(f"names.txt: {name} is out of order")
        last = name
        guard = where[bit - 1]
        if guard == "x" or (guard == "-") != lean:
            continue
        if guard != "-":
            guards.add(guard)
        # Kinds are those of both targets: a name that is a macro on one (Handle64ToHandle) and a function on
        # the other is held to being one of them.
        macro = bool(set(kinds) & set("mrp"))
        if set(kinds) <= set("mrp"):  # tags are not checked: "struct X *" holds of any X
            lines.append(f"#ifndef {name}\n#error {name} is no macro\n#endif")
            continue
        for kind, check in (("t", f"typedef {name} qm_type_{name};"), ("f", f"(void)sizeof(&{name});"),
                            ("e", f"(void)sizeof({name});")):
            if kind in kinds:
                (lines if kind == "t" else body).append(f"#ifndef {name}\n{check}\n#endif" if macro else check)
    lines += [f"#ifndef {g}\n#error {g} is no guard\n#endif" for g in sorted(guards)]
    lines.append("void qm_names(void) {\n" + "\n".join(body) + "\n}")
    return lines


def main():
    if sys.argv[1] == "--names":
        return write_names(sys.argv[2])
    sdk, target, cc, work = sys.argv[1:5]
    if shutil.which(cc) is None:
        print(f"{cc} not found: skipped")
        return 77
    nm = cc[: -len("gcc")] + "nm"
    column = 0 if cc.startswith("i686") else 1  # the 32-bit or the 64-bit column
    os.makedirs(work, exist_ok=True)
    checks = []

    for line in rows(sdk, "scalars"):
        _, spelling, *sizes = line.split()
        size = sizes[column]
        checks.append(f"_Static_assert(sizeof({spelling}) == {size} && _Alignof({spelling}) == {size}, \"{spelling}\");")
    for line in rows(sdk, "records"):
        _, spelling, s32, a32, s64, a64 = line.split()
        size, align = (s32, a32) if column == 0 else (s64, a64)
        checks.append(f"_Static_assert(sizeof({spelling}) == {size} && _Alignof({spelling}) == {align}, \"{spelling}\");")
    for line in rows(sdk, "constants"):
        name, value = line.split()
        # winnt.h defines the x87 save area's sizes for x86 alone; the Windows unit has them on both.
        check = f"_Static_assert({name} == {value}, \"{name}\");"
        checks.append(check if column == 0 else f"#ifdef {name}\n{check}\n#endif")
    for line in rows(sdk, "shared-names"):
        checks.append(f"_Static_assert(sizeof({line}) > 0, \"{line}\");")
    headers = sorted({line.split()[1] for line in rows(sdk, "units")})

    # The stand-ins alone: each type's size and alignment, each plain field's offset, as symbol sizes.
    table = dict(line.split("\t", 1) for line in rows(sdk, "declarations"))
    declarations, seen = [], set()

    def visit(name):  # each after the names it uses, as a header declares them
        if name in seen or name not in table:
            return
        seen.add(name)
        for word in re.findall(r"[A-Za-z_][A-Za-z0-9_]*", table[name]):
            if word != name:
                visit(word)
        declarations.append((name, table[name]))

    for name in table:
        visit(name)
    probes, measured = [], []
    for name, text in declarations:
        if "(" in text.split("{")[0] and "*" in text:  # a function pointer: only its size
            probes.append((f"qm_size_{name}", f"sizeof({name})"))
            continue
        probes.append((f"qm_size_{name}", f"sizeof({name})"))
        probes.append((f"qm_align_{name}", f"_Alignof({name})"))
        if text.startswith("typedef struct") and "{" in text:
            for field in top_level_fields(text):
                probes.append((f"qm_off_{name}__{field}", f"offsetof({name}, {field}) + 1"))
    stand_in = os.path.join(work, "stand-in.c")
    with open(stand_in, "w", encoding="utf-8") as f:
        f.write("#include <stddef.h>\n#include <stdint.h>\n")
        for _, text in declarations:
            f.write(text + "\n")
        for symbol, size in probes:
            f.write(f"char {symbol}[{size}];\n")
    stand_in_o = os.path.join(work, "stand-in.o")
    # Common symbols, whose value PE objects give as their size.
    subprocess.run([cc, "-std=c11", "-Wall", "-Werror", "-fcommon", "-c", "-o", stand_in_o, stand_in], check=True)
    sizes = {}
    for out in subprocess.run([nm, stand_in_o], check=True, capture_output=True, text=True).stdout.splitlines():
        parts = out.split()
        if len(parts) == 3 and parts[1] == "C" and parts[2].lstrip("_").startswith("qm_"):
            sizes[parts[2].lstrip("_")] = int(parts[0], 16)
    for symbol, expression in probes:
        value = sizes[symbol]
        if symbol.startswith("qm_off_"):
            value -= 1
        measured.append(f"_Static_assert({expression.replace(' + 1', '')} == {value}, \"{symbol}\");")

    check = os.path.join(work, "check.c")
    with open(check, "w", encoding="utf-8") as f:
        f.write("#include <stddef.h>\n#include <windows.h>\n")
        for h in headers:
            f.write(f"#include <{h}>\n")
        f.write("\n".join(checks + measured) + "\n")
    subprocess.run([cc, "-std=c11", "-Wall", "-Werror", "-fsyntax-only", "-D_WIN32_WINNT=0x0601", check], check=True)
    # The names: of a whole <windows.h>, as names.txt was made from it.
    # The names: as names.txt was made, the trimmed <windows.h>, then what a whole one adds.
    names = []
    for lean in (True, False):
        lines = name_checks(sdk, 1 if column == 0 else 2, lean)
        names += lines
        check = os.path.join(work, "names-lean.c" if lean else "names.c")
        with open(check, "w", encoding="utf-8") as f:
            f.write("#define WIN32_LEAN_AND_MEAN\n#include <windows.h>\n")
            if not lean:
                f.write("".join(f"#include <{h}.h>\n" for h, _ in FULL_HEADERS))
            f.write("\n".join(lines) + "\n")
            if not lean:
                facts = fact_checks(sdk, 1 if column == 0 else 2)
                names += facts
                f.write("\n".join(facts) + "\n")
        subprocess.run([cc, "-std=c11", "-w", "-fsyntax-only", check], check=True)
    print(f"{target}: {len(checks)} facts of the data and {len(measured)} of its {len(declarations)} stand-in "
          f"declarations hold against {cc}'s headers ({len(headers)} headers), and {len(names)} checks of its names")
    return 0


if __name__ == "__main__":
    sys.exit(main())
