// Directives of the test compiler engine: what a compile should report. They come from comment
// lines "//@ ..." of the C source and from the lines of the file named by QVX_ENGINE_SCRIPT
// (README.md has the syntax).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qvx::testengine {

struct Directive {
    std::string engine; // the engine id it is limited to; empty: every engine
    std::string name;   // "error", "lines", ...
    std::string rest;   // what follows the name, without surrounding blanks
    std::string text;   // the directive as written, for messages
};

// The "//@" comment lines of a C source, in order.
std::vector<Directive> sourceDirectives(std::string_view source);
// Every line of a script but blank lines and "#" comments; a leading "//@" is allowed.
std::vector<Directive> scriptDirectives(std::string_view script);

// A directive line without its "//@" (its "ID:" prefix is split off here).
Directive parseDirective(std::string_view line);

// The position token of an error line: LINE or LINE(FIRST,LAST).
struct Position {
    unsigned line = 0;
    bool hasColumns = false;
    unsigned first = 0;
    unsigned last = 0;
};
bool parsePosition(std::string_view token, Position &position);

// A word in decimal or "0x" hexadecimal, at most 0xFFFF.
bool parseWord(std::string_view text, unsigned &value);

// Splits off the first blank-separated word of text; text keeps the rest, trimmed.
std::string takeWord(std::string_view &text);

} // namespace qvx::testengine
