#include "ide/build/core/errorselection.h"

namespace qvx {
namespace {

constexpr std::string_view kTry = "- Try";

// Blanks and control characters at either end go.
std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ')
        text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ')
        text.remove_suffix(1);
    return text;
}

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
    const std::size_t idAt = at + kTry.size() + 1; // the blank after "- Try"
    if (idAt >= line.size())
        return std::string();
    return std::string(trimmed(line.substr(idAt)));
}

} // namespace qvx
