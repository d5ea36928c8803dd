#!/bin/sh
# Compiles every expected header of the type units with the C compiler of its
# target, warnings as errors: NAME.windows.h with i686-w64-mingw32-gcc,
# NAME.windows64.h with x86_64-w64-mingw32-gcc, NAME.unix.h with gcc. Their
# layout checks hold only where the compiler is the target's, so each one is
# checked there. A unit may declare the SDK's own functions again, which
# mingw-w64 declares dllimport: that one warning is not an error. A Windows
# header is compiled a second time as without <windows.h>
# (QUILLMARK_NO_WINDOWS_H), where it declares the SDK's types itself and the
# layout checks hold those to the Pascal layout too; and a third time after a
# whole <windows.h>, as a C user includes it, whose declarations of the SDK's
# names stand for the unit's and hold the layout checks. Skipped (exit code 77)
# where the compiler is missing.
#
#   compile-types.sh TARGET COMPILER TYPES_DIR
set -u
target=$1 cc=$2 dir=$3
command -v "$cc" >/dev/null 2>&1 || { echo "$cc is not installed; skipped"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0 count=0
for header in "$dir"/*."$target".h; do
    printf '#include "%s"\n' "$header" >"$work/check.c"
    if ! "$cc" -std=c11 -pedantic -Wall -Wextra -Werror -Wno-attributes -fsyntax-only "$work/check.c"; then
        echo "$header does not compile"
        status=1
    fi
    case $target in windows*)
        if ! "$cc" -std=c11 -pedantic -Wall -Wextra -Werror -DQUILLMARK_NO_WINDOWS_H -fsyntax-only "$work/check.c"; then
            echo "$header does not compile without <windows.h>"
            status=1
        fi
        # And after the whole <windows.h> of a C user, where the SDK's declarations stand for the unit's.
        printf '#include <windows.h>\n#include "%s"\n' "$header" >"$work/after.c"
        if ! "$cc" -std=c11 -pedantic -Wall -Wextra -Werror -fsyntax-only "$work/after.c"; then
            echo "$header does not compile after <windows.h>"
            status=1
        fi
    esac
    count=$((count + 1))
done
[ $status -eq 0 ] && echo "$count headers for $target compile, their layout checks hold (Windows ones with and without <windows.h>)"
exit $status
