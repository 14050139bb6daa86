/*
 * Turns the raw text of a symbol file line into fields, numbers and structure members, and folds
 * names for comparison. The functions keep no state between calls, and malformed input yields
 * empty or -1 results, not an error.
 */
#include "ide/documents/core/esym/esymparse.h"

#include <charconv>

#include "platform/textkit.h"

namespace qvx {

namespace {

bool endsMemberWord(char c)
{
    return c == ' ' || c == ',' || c == '}';
}

bool separatesMembers(char c)
{
    return c == ' ' || c == ',';
}

} // namespace

void splitEsymFields(std::string_view line, std::vector<std::string> &fields)
{
    fields.clear();
    std::string field;
    // An unclosed quote keeps blanks as text, so the rest of the line becomes one field. The
    // finish after the loop adds the last field, which means an empty line gives one empty field.
    bool quoted = false;
    const auto finish = [&] {
        fields.emplace_back(trimControls(field));
        field.clear();
    };
    for (const char c : line) {
        if (c == '"')
            quoted = !quoted;
        else if (c == ' ' && !quoted)
            finish();
        else
            field.push_back(c);
    }
    finish();
}

std::int32_t readEsymInt(std::string_view field)
{
    // std::from_chars rejects a leading plus sign, so it is removed first. Trailing characters, as
    // in "12a", and overflow both give -1.
    if (!field.empty() && field.front() == '+')
        field.remove_prefix(1);
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    if (error != std::errc() || end != field.data() + field.size() || field.empty())
        return -1;
    return value;
}

std::vector<TesymMember> parseEsymMembers(std::string_view text)
{
    std::vector<TesymMember> members;
    if (text.empty() || text.front() != '{')
        return members;
    std::size_t at = 1;
    const auto word = [&] {
        while (at < text.size() && separatesMembers(text[at]))
            ++at;
        const std::size_t start = at;
        while (at < text.size() && !endsMemberWord(text[at]))
            ++at;
        return text.substr(start, at - start);
    };
    // word stops at "}" without passing it, and that ends this loop. "{int x, char* p}" gives the
    // pairs int x and char* p; a type with no name after it is dropped.
    while (at < text.size() && text[at] != '}') {
        const std::string_view type = word();
        const std::string_view name = word();
        if (!type.empty() && !name.empty())
            members.push_back({std::string(type), std::string(name)});
        else if (type.empty())
            break; // only separators were left before "}" or the end
    }
    return members;
}

char foldEsymChar(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string foldEsymName(std::string_view name)
{
    std::string folded(name);
    for (char &c : folded)
        c = foldEsymChar(c);
    return folded;
}

bool sameEsymName(std::string_view a, std::string_view b, bool caseSensitive)
{
    // Equal lengths let the loop below index both names with one counter.
    if (a.size() != b.size())
        return false;
    if (caseSensitive)
        return a == b;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (foldEsymChar(a[i]) != foldEsymChar(b[i]))
            return false;
    }
    return true;
}

} // namespace qvx
