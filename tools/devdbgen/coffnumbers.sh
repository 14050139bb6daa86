#!/bin/sh
# Writes coffnumbers.txt: for every processor gpasm knows, the processor number it writes into
# a COFF file (read from the old format's optional header, bytes 24-27). Run by hand when the
# gputils version changes; takes a minute.
set -eu
out="$(dirname "$0")/coffnumbers.txt"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf ' end\n' > "$work/empty.asm"
{
    echo "# gpasm's processor name and the processor number it writes into COFF files (hex)."
    echo "# Written by coffnumbers.sh from the installed gputils; the generator reads it."
    for p in $(gpasm -l | tr -s ' ' '\n'); do
        if gpasm -q -c -C -p "$p" -o "$work/$p.o" "$work/empty.asm" >/dev/null 2>&1; then
            printf '%s %04x\n' "$p" "0x$(od -A n -t x4 -j 24 -N 4 "$work/$p.o" | tr -d ' ')"
        fi
    done | sort
} > "$out"
