// watchprobe: a caller of qvxwatch.dll as the IDE calls it, for scenario tests. It binds the 15
// exports of a library file by name and runs commands, printing one line per command: the
// result code ("0x0001"), then the outputs, texts in double quotes with CR, LF, quotes,
// backslashes and other control bytes written as escapes (\r \n \" \\ \xNN).
//
//   watchprobe [options] <library> <command> ...
//
// Options:
//   --ram <file>     the target's RAM image: EVALUATE2 and INTERPRET_STACK2 read it through the
//                    memory callback (context = the image), EVALUATE and INTERPRET_STACK get it
//                    passed directly
//   --fail <addr>    the callback fails at this address (repeatable)
//   --write-back     writes the image back to its file after each evaluation and stack command
//
// Commands (numbers decimal or 0x hexadecimal):
//   load-cod <version> <file>             load-coff <file>
//   filename <index>                      debugger-io
//   symbols <file> <line> <flags> <size>
//   evaluate <file> <line> <flags> <size> <expression>        (EVALUATE2, callback)
//   evaluate-image <file> <line> <flags> <size> <expression>  (EVALUATE, image)
//   define <name> <body>
//   stack <pc> <returns> <size>          (INTERPRET_STACK2; returns: a,b,c oldest first, or -)
//   stack-image <pc> <returns> <size>    (INTERPRET_STACK)
//   find-function <address>
//   find-line <kind> <file> <line> <listline> <address>
//   function-addr <name>                  function-params <name> <size>
//   function-returntype <address>
//
// An output buffer the library left untouched shows as "-", one without a terminating zero is
// followed by "UNTERMINATED"; every buffer is followed by guard bytes, and a write past the
// buffer is reported as "OVERRUN" on the command's line. Exit code 0 when every command ran, 2 for a usage error.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace qvx::watchprobe {

// Runs the probe with the arguments after the program name; each line goes to out as soon as
// its command returns, a usage error or a library that does not load to err. Returns the exit
// code.
int run(const std::vector<std::string> &args, std::FILE *out, std::FILE *err);

} // namespace qvx::watchprobe
