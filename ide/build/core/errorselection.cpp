/*
 * Scans compiler output text for two signals: the first line that marks a failure, and the name of
 * another compiler to try.
 */
#include "ide/build/core/errorselection.h"

#include "platform/textkit.h"

namespace qvx {
namespace {

constexpr std::string_view kTry = "- Try";

} // namespace

std::optional<std::size_t> FirstErrorLine(const std::vector<std::string> &lines)
{
    for (std::size_t index = 0; index < lines.size(); ++index) {
        const std::string &line = lines[index];
        if (line.starts_with('*') || line.starts_with("Error"))
            return index;
    }
    return std::nullopt;
}

std::optional<std::string> TryCompilerId(std::string_view line)
{
    const std::size_t at = line.find(kTry);
    if (at == std::string_view::npos)
        return std::nullopt;
    // For "- Try ZKI" the match is at 0 and the id starts at 0 + 5 + 1 = 6; an answer with nothing
    // there gives an empty id, not "none".
    const std::size_t idAt = at + kTry.size() + 1; // the blank after "- Try"
    if (idAt >= line.size())
        return std::string();
    return std::string(trimControls(line.substr(idAt)));
}

} // namespace qvx
