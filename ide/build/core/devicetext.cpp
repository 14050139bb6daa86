/*
 * Reads the description files into lines, finds an entry by its first word and cuts out its
 * description. The lookups work on lines already read, so one read can serve many names.
 * JoinListRows stands apart and makes tab-separated text.
 */
#include "ide/build/core/devicetext.h"

#include <algorithm>

#include "common/compile/errorfile.h"
#include "common/zk_dirs.h"
#include "platform/fileio.h"
#include "platform/files.h"
#include "platform/textkit.h"

namespace qvx {

namespace {

constexpr std::size_t kMaxDescription = 100;

// Control characters and blanks, as the original trimming took them.
bool isSpace(char ch)
{
    // Without the cast, bytes above 127 would be negative where char is signed and would count as
    // blanks.
    return static_cast<unsigned char>(ch) <= ' ';
}

} // namespace

Result<std::vector<std::string>> ReadDeviceTextFile(std::string_view name)
{
    const Result<std::string> bytes = readFileBytes(resolveName(GetVircDir(), name));
    if (!bytes)
        return bytes.error();
    return textLines(*bytes);
}

std::string_view FirstWord(std::string_view line)
{
    // The result points into line and must not outlive it. A line that begins with a blank has an
    // empty first word.
    return line.substr(0, line.find(' '));
}

std::string DescriptionOf(std::string_view line)
{
    const std::size_t blank = line.find(' ');
    if (blank == std::string_view::npos)
        return {};
    // The limit applies before the blanks are removed, so three further blanks leave at most 97
    // characters. A blank at the very end gives an empty description.
    std::string_view description = line.substr(blank + 1, kMaxDescription);
    while (!description.empty() && isSpace(description.front()))
        description.remove_prefix(1);
    return std::string(description);
}

std::string FirstDescription(const std::vector<std::string> &lines, std::string_view name)
{
    const auto found = std::find_if(lines.begin(), lines.end(), [&](const std::string &line) {
        return FirstWord(line) == name;
    });
    return found == lines.end() ? std::string() : DescriptionOf(*found);
}

std::string LastDescription(const std::vector<std::string> &lines, std::string_view name)
{
    // Searching from the end lets a later duplicate win: of "WDT old" and "WDT new" this finds
    // "new".
    const auto found = std::find_if(lines.rbegin(), lines.rend(), [&](const std::string &line) {
        return FirstWord(line) == name;
    });
    return found == lines.rend() ? std::string() : DescriptionOf(*found);
}

std::string JoinListRows(const std::vector<std::vector<std::string>> &rows)
{
    std::string text;
    for (std::size_t row = 0; row < rows.size(); ++row) {
        // Breaks go between rows only, so the text has none at its end; an empty row still leaves
        // an empty line.
        if (row > 0)
            text += "\r\n";
        for (std::size_t cell = 0; cell < rows[row].size(); ++cell) {
            if (cell > 0)
                text += '\t';
            text += trimControls(rows[row][cell]);
        }
    }
    return text;
}

} // namespace qvx
