#!/bin/sh
# Regenerates the listing fixtures with gpasm (gputils): relink.asm assembled with its code and
# variables at two places, as after relinking, with one instruction assembled in the other
# branch of a conditional. Only the first line is edited: its date becomes the kind mark.
set -eu
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp relink.asm "$work/"
(cd "$work" &&
    gpasm -D CODEBASE=0x0000 -D RAMBASE=0x020 -D CHANGED=0 -o relink1.hex relink.asm &&
    gpasm -D CODEBASE=0x0200 -D RAMBASE=0x140 -D CHANGED=1 -o relink2.hex relink.asm)
for n in 1 2; do
    sed '1s/[0-9][0-9]-[0-9][0-9]-[0-9]*  *[0-9:]*/MPASM/' "$work/relink$n.lst" >"relink$n.lst"
done
