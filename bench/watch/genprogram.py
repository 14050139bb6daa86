#!/usr/bin/env python3
"""Writes a large PIC18F8722 assembler program for the watch benchmark.

main.asm holds the reset and interrupt vectors and the variables, and #includes the parts
part01.inc ... partNN.inc; each part is a code section of routines, so the linked program has
line information over many source files. About 60,000 instructions, nearly all one word long,
so the program fits the device's 64K words. The output depends on nothing but the arguments.

    genprogram.py OUTPUT_FOLDER [INSTRUCTIONS] [PARTS]
"""

import os
import random
import sys

ROUTINE_LENGTH = 48  # instructions of one routine, its return included
VARIABLES = 64       # one-byte variables in the access bank


# The instruction mix of a routine: (share in percent, text); {var} is a random variable,
# {lit} a random literal, {bit} a random bit number.
INSTRUCTIONS = [
    (15, "movlw   0x{lit:02X}"),
    (15, "movwf   {var}, ACCESS"),
    (12, "addwf   {var}, W, ACCESS"),
    (10, "incf    {var}, F, ACCESS"),
    (8, "decf    {var}, F, ACCESS"),
    (8, "bsf     {var}, {bit}, ACCESS"),
    (8, "bcf     {var}, {bit}, ACCESS"),
    (6, "btfsc   {var}, {bit}, ACCESS"),
    (6, "xorlw   0x{lit:02X}"),
    (4, "movf    {var}, W, ACCESS"),
    (4, "rcall   {next}"),
    (2, "andlw   0x{lit:02X}"),
    (2, "nop"),
]


def routine_body(rng, part, index, routines_in_part):
    """The instructions of one routine: byte, bit and literal operations and now and then a
    call of the next routine (rcall reaches +-1K words and is one word long)."""
    name = f"p{part:02d}_r{index:04d}"
    lines = [name]
    has_next = index + 1 < routines_in_part
    while len(lines) < ROUTINE_LENGTH:
        text = rng.choices([t for _, t in INSTRUCTIONS], [w for w, _ in INSTRUCTIONS])[0]
        if "{next}" in text and not has_next:
            text = "nop"
        lines.append("        " + text.format(
            var=f"v{rng.randrange(VARIABLES):02d}", lit=rng.randrange(256), bit=rng.randrange(8),
            next=f"p{part:02d}_r{index + 1:04d}"))
    lines.append("        return  0")
    return lines


def write_part(folder, rng, part, instructions):
    routines = max(1, instructions // ROUTINE_LENGTH)
    lines = [
        f"; part {part}: {routines} routines",
        f"part{part:02d}  code",
    ]
    for index in range(routines):
        lines.extend(routine_body(rng, part, index, routines))
        lines.append("")
    with open(os.path.join(folder, f"part{part:02d}.inc"), "w", encoding="ascii") as out:
        out.write("\n".join(lines) + "\n")
    return routines


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    folder = sys.argv[1]
    instructions = int(sys.argv[2]) if len(sys.argv) > 2 else 60000
    parts = int(sys.argv[3]) if len(sys.argv) > 3 else 8
    os.makedirs(folder, exist_ok=True)
    rng = random.Random(8722)
    per_part = instructions // parts
    main_lines = [
        "; The watch benchmark's large program (generated).",
        "        list    p=18f8722",
        "#include <p18f8722.inc>",
        "",
        "        udata_acs",
    ]
    main_lines += [f"v{n:02d}     res 1" for n in range(VARIABLES)]
    main_lines += [
        "",
        "rstvec  code    0x0000",
        "        goto    start",
        "",
        "isrvec  code    0x0008",
        "        incf    v00, F, ACCESS",
        "        retfie  1",
        "",
        "maincode code",
        "start",
        "        clrf    v01, ACCESS",
        "loop",
    ]
    for part in range(1, parts + 1):
        main_lines.append(f"        call    p{part:02d}_r0000, 0")
    main_lines += ["        bra     loop", ""]
    for part in range(1, parts + 1):
        write_part(folder, rng, part, per_part)
        main_lines.append(f'#include "part{part:02d}.inc"')
    main_lines += ["", "        end"]
    with open(os.path.join(folder, "main.asm"), "w", encoding="ascii") as out:
        out.write("\n".join(main_lines) + "\n")


if __name__ == "__main__":
    main()
