/*
 * Turns test annotations into Directive records and parses the tokens inside them. Source text and
 * script text both pass through forEachLine, which hands over trimmed lines; the lines that
 * qualify go to parseDirective, which peels words off the front with takeWord. parsePosition and
 * parseWord read single tokens, both resting on parseNumber's check of the whole token. Nothing is
 * kept between calls.
 */
#include "testing/engine/directives.h"

#include <charconv>

namespace qvx::testengine {
namespace {

constexpr std::string_view kMarker = "//@";

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string_view trim(std::string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

template <class Visit>
void forEachLine(std::string_view text, Visit visit)
{
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        visit(trim(text.substr(0, end)));
        // Without this break npos + 1 would wrap to 0 and the loop would never end. Text ending in
        // a line feed gives no extra line: "a\nb\n" visits "a" and "b".
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
}

bool parseNumber(std::string_view text, unsigned &value, int base = 10)
{
    if (text.empty())
        return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    // The end check rejects trailing characters: "12x" fails although from_chars reads 12 from it.
    return error == std::errc() && end == text.data() + text.size();
}

} // namespace

std::string takeWord(std::string_view &text)
{
    text = trim(text);
    std::size_t end = 0;
    while (end < text.size() && !isBlank(text[end]))
        ++end;
    std::string word(text.substr(0, end));
    text = trim(text.substr(end));
    return word;
}

Directive parseDirective(std::string_view line)
{
    Directive directive;
    line = trim(line);
    directive.text = std::string(line);
    std::string word = takeWord(line);
    // The prefix needs a character before its colon, so a lone ":" stays a name. "ZKE: error 12"
    // gives engine "ZKE", name "error" and rest "12".
    if (word.size() > 1 && word.back() == ':') {
        directive.engine = word.substr(0, word.size() - 1);
        word = takeWord(line);
    }
    directive.name = word;
    directive.rest = std::string(line);
    return directive;
}

std::vector<Directive> sourceDirectives(std::string_view source)
{
    std::vector<Directive> directives;
    forEachLine(source, [&](std::string_view line) {
        if (line.starts_with(kMarker))
            directives.push_back(parseDirective(line.substr(kMarker.size())));
    });
    return directives;
}

std::vector<Directive> scriptDirectives(std::string_view script)
{
    std::vector<Directive> directives;
    forEachLine(script, [&](std::string_view line) {
        if (line.starts_with(kMarker))
            line.remove_prefix(kMarker.size());
        line = trim(line);
        if (!line.empty() && line.front() != '#')
            directives.push_back(parseDirective(line));
    });
    return directives;
}

bool parsePosition(std::string_view token, Position &position)
{
    const std::size_t open = token.find('(');
    if (open == std::string_view::npos) {
        position.hasColumns = false;
        return parseNumber(token, position.line);
    }
    const std::size_t comma = token.find(',', open);
    if (comma == std::string_view::npos || token.back() != ')')
        return false;
    position.hasColumns = true;
    // For "12(3,4)" open is 2 and comma is 4, so the last number has 7 - 4 - 2 = 1 character. A
    // failure can leave position partly filled.
    return parseNumber(token.substr(0, open), position.line) &&
           parseNumber(token.substr(open + 1, comma - open - 1), position.first) &&
           parseNumber(token.substr(comma + 1, token.size() - comma - 2), position.last);
}

bool parseWord(std::string_view text, unsigned &value)
{
    const bool hex = text.starts_with("0x") || text.starts_with("0X");
    const bool ok = hex ? parseNumber(text.substr(2), value, 16) : parseNumber(text, value);
    // 0x10000 parses but is refused here, with value already overwritten.
    return ok && value <= 0xFFFF;
}

} // namespace qvx::testengine
