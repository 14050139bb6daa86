/*
 * Rewrites a design filter string as Qt name filters. The string is split at '|' and taken in
 * pairs; each pair becomes the cleaned description followed by its patterns, separated by spaces,
 * in parentheses.
 */
#include "ui/filefilter.h"

#include "platform/textkit.h"

namespace qvx {

namespace {

// "All File Types (*.*)" already shows its patterns; Qt adds them again.
std::string_view withoutShownPatterns(std::string_view description)
{
    // Only a closing parenthesis that contains a '*' is cut: "All File Types (*.*)" becomes "All
    // File Types", but "Notes (old)" stays whole.
    if (!description.ends_with(')'))
        return description;
    const std::size_t open = description.rfind('(');
    if (open == std::string_view::npos ||
        description.substr(open).find('*') == std::string_view::npos)
        return description;
    return trimBlanks(description.substr(0, open));
}

std::string qtPatterns(std::string_view patterns)
{
    std::string joined;
    for (std::string_view pattern : splitAt(patterns, ';')) {
        pattern = trimBlanks(pattern);
        if (pattern.empty())
            continue;
        if (!joined.empty())
            joined += ' ';
        joined += pattern == "*.*" ? std::string_view("*") : pattern;
    }
    // A list with no usable pattern, such as ";", shows every file.
    return joined.empty() ? std::string("*") : joined;
}

} // namespace

std::vector<std::string> qtNameFilters(std::string_view filter)
{
    std::vector<std::string> filters;
    if (trimBlanks(filter).empty())
        return filters;
    const std::vector<std::string_view> parts = splitAt(filter, '|');
    // "Source Code|*.c;*.h" yields "Source Code (*.c *.h)", and a lone "*.rtf" yields "*.rtf
    // (*.rtf)". Blank entries are kept too, since dropping one would shift the 1-based numbers of
    // those after it.
    for (std::size_t i = 0; i < parts.size(); i += 2) {
        const std::string_view description = trimBlanks(parts[i]);
        // An entry without its pattern half ("*.rtf") filters by its own text.
        const std::string_view patterns = i + 1 < parts.size() ? parts[i + 1] : description;
        std::string entry(withoutShownPatterns(description));
        if (!entry.empty())
            entry += ' ';
        entry += "(" + qtPatterns(patterns) + ")";
        filters.push_back(std::move(entry));
    }
    return filters;
}

} // namespace qvx
