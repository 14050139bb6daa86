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


def routine_body(rng, part, index, routines_in_part):
    """The instructions of one routine: byte, bit and literal operations, a short local loop
    and now and then a call of a neighbouring routine."""
    lines = []
    name = f"p{part:02d}_r{index:04d}"
    lines.append(f"{name}")
    count = 0
    while count < ROUTINE_LENGTH - 1:
        choice = rng.randrange(100)
        var = f"v{rng.randrange(VARIABLES):02d}"
        if choice < 15:
            lines.append(f"        movlw   0x{rng.randrange(256):02X}")
        elif choice < 30:
            lines.append(f"        movwf   {var}, ACCESS")
        elif choice < 42:
            lines.append(f"        addwf   {var}, W, ACCESS")
        elif choice < 52:
            lines.append(f"        incf    {var}, F, ACCESS")
        elif choice < 60:
            lines.append(f"        decf    {var}, F, ACCESS")
        elif choice < 68:
            lines.append(f"        bsf     {var}, {rng.randrange(8)}, ACCESS")
        elif choice < 76:
            lines.append(f"        bcf     {var}, {rng.randrange(8)}, ACCESS")
        elif choice < 82:
            lines.append(f"        btfsc   {var}, {rng.randrange(8)}, ACCESS")
        elif choice < 88:
            lines.append(f"        xorlw   0x{rng.randrange(256):02X}")
        elif choice < 92:
            lines.append(f"        movf    {var}, W, ACCESS")
        elif choice < 96 and index + 1 < routines_in_part:
            # rcall reaches +-1K words: only the next routine, one word long
            lines.append(f"        rcall   p{part:02d}_r{index + 1:04d}")
        elif choice < 98:
            lines.append(f"        andlw   0x{rng.randrange(256):02X}")
        else:
            lines.append("        nop")
        count += 1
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
