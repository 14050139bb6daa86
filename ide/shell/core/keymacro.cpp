#include "ide/shell/core/keymacro.h"

#include <charconv>
#include <filesystem>
#include <fstream>

#include "platform/paths.h"

namespace qvx {

namespace {

constexpr char kHex[] = "0123456789abcdef";

std::string hexNumber(std::uint32_t value, int digits)
{
    std::string text(static_cast<std::size_t>(digits), '0');
    for (int i = digits - 1; i >= 0; --i, value >>= 4)
        text[static_cast<std::size_t>(i)] = kHex[value & 0xF];
    return text;
}

std::vector<std::string_view> fields(std::string_view line)
{
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (start < line.size()) {
        const std::size_t blank = line.find(' ', start);
        const std::size_t end = blank == std::string_view::npos ? line.size() : blank;
        if (end > start)
            parts.push_back(line.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

template <class Number>
bool parseHex(std::string_view text, Number &value)
{
    if (text.empty() || text.size() > 2 * sizeof(Number))
        return false;
    const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    return failure == std::errc() && end == text.data() + text.size();
}

bool parseText(std::string_view text, std::string &bytes)
{
    bytes.clear();
    if (text == "-")
        return true;
    if (text.size() % 2 != 0)
        return false;
    for (std::size_t i = 0; i < text.size(); i += 2) {
        std::uint8_t byte = 0;
        if (!parseHex(text.substr(i, 2), byte))
            return false;
        bytes.push_back(static_cast<char>(byte));
    }
    return true;
}

} // namespace

std::string FormatMacroEvent(const MacroKeyEvent &event)
{
    std::string line = event.Press ? "press " : "release ";
    line += hexNumber(event.ShortCut, 4) + ' ' + hexNumber(event.QtKey, 8) + ' ' +
            hexNumber(event.QtModifiers, 8) + ' ';
    if (event.Text.empty())
        return line + '-';
    for (const char c : event.Text)
        line += hexNumber(static_cast<std::uint8_t>(c), 2);
    return line;
}

std::optional<MacroKeyEvent> ParseMacroEvent(std::string_view line, std::string &error)
{
    const std::vector<std::string_view> parts = fields(line);
    if (parts.size() != 5) {
        error = "expected 5 fields, found " + std::to_string(parts.size());
        return std::nullopt;
    }
    MacroKeyEvent event;
    if (parts[0] == "press")
        event.Press = true;
    else if (parts[0] == "release")
        event.Press = false;
    else {
        error = "unknown event \"" + std::string(parts[0]) + "\"";
        return std::nullopt;
    }
    if (!parseHex(parts[1], event.ShortCut) || !parseHex(parts[2], event.QtKey) ||
        !parseHex(parts[3], event.QtModifiers)) {
        error = "a key field is not a hex number of its size";
        return std::nullopt;
    }
    if (!parseText(parts[4], event.Text)) {
        error = "the text is not hex bytes";
        return std::nullopt;
    }
    return event;
}

MacroFile ReadMacroFile(const std::string &fileName)
{
    MacroFile file;
    std::ifstream in(fileName, std::ios::binary);
    if (!in) {
        file.Error = fileName + ": cannot be read";
        return file;
    }
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (number == 1) {
            if (line != kMacroHeader) {
                file.Error = fileName + ": line 1 is not a keyboard macro header";
                return file;
            }
            continue;
        }
        if (line.empty())
            continue;
        std::string error;
        auto event = ParseMacroEvent(line, error);
        if (!event) {
            file.Events.clear();
            file.Error = fileName + ": line " + std::to_string(number) + ": " + error;
            return file;
        }
        file.Events.push_back(std::move(*event));
    }
    return file;
}

std::string UserDataFolder()
{
    const std::string data = dataFolder();
    if (data.empty())
        return {};
    const std::string folder = data + "qvx/";
    std::error_code ignored; // a folder that cannot be made shows when the file is written
    std::filesystem::create_directories(folder, ignored);
    return folder;
}

std::string DefaultMacroFile()
{
    const std::string folder = UserDataFolder();
    return folder.empty() ? std::string() : folder + "currentmacro.mac";
}

} // namespace qvx
