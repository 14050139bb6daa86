/*
 * Turns key events into lines of text and back, reads a macro file whole, and finds the folder it
 * lives in. Reading runs from the file's bytes through its lines to ParseMacroEvent, which cuts a
 * line at its blanks and converts each field; the first failure goes up as a text, to which
 * ReadMacroFile adds the file name and line number. FormatMacroEvent writes the same five fields
 * in the order the parser expects, so the two must change together.
 */
#include "ide/shell/core/keymacro.h"

#include <filesystem>

#include "platform/fileio.h"
#include "platform/paths.h"
#include "platform/textkit.h"

namespace qvx {

namespace {

// A run of blanks parts two fields just as one blank does: for "a  b" the second blank is found at
// start itself, so end equals start and nothing is added. The parts look into line and must not
// outlive it.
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

// A field of at most as many digits as the number holds.
template <class Number>
bool readHexField(std::string_view text, Number &value)
{
    // A byte is two hex digits, so a 16-bit field takes at most 4 and a 32-bit one 8. Without this
    // test the cast below would cut "12345" down to 0x2345 unnoticed.
    if (text.size() > 2 * sizeof(Number))
        return false;
    const std::optional<std::uint64_t> parsed = parseHex(text);
    if (parsed)
        value = static_cast<Number>(*parsed);
    return parsed.has_value();
}

bool parseText(std::string_view text, std::string &bytes)
{
    bytes.clear();
    // The dash keeps the field count at five for an event without text, since fields() drops an
    // empty field.
    if (text == "-")
        return true;
    std::optional<std::string> parsed = bytesOfHex(text);
    if (parsed)
        bytes = std::move(*parsed);
    return parsed.has_value();
}

} // namespace

std::string FormatMacroEvent(const MacroKeyEvent &event)
{
    std::string line = event.Press ? "press " : "release ";
    line += hexText(event.ShortCut, 4, HexCase::Lower) + ' ' + hexText(event.QtKey, 8, HexCase::Lower) + ' ' +
            hexText(event.QtModifiers, 8, HexCase::Lower) + ' ';
    if (event.Text.empty())
        return line + '-';
    return line + hexOfBytes(event.Text, HexCase::Lower);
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
    if (!readHexField(parts[1], event.ShortCut) || !readHexField(parts[2], event.QtKey) ||
        !readHexField(parts[3], event.QtModifiers)) {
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
    const Result<std::string> bytes = readFileBytes(fileName);
    if (!bytes) {
        file.Error = fileName + ": cannot be read";
        return file;
    }
    // Counts the header and the empty lines too, so the number in an error is the line's place in
    // the file.
    int number = 0;
    for (const std::string_view line : splitLines(*bytes)) {
        ++number;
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
            // The events already read are dropped, so a caller gets the whole macro or nothing.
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
    // The overload with an error code does not throw, and a folder that is already there is no
    // error.
    std::filesystem::create_directories(folder, ignored);
    return folder;
}

std::string DefaultMacroFile()
{
    // An empty folder gives an empty name; joined all the same, it would name a file in the
    // current folder.
    const std::string folder = UserDataFolder();
    return folder.empty() ? std::string() : folder + "currentmacro.mac";
}

} // namespace qvx
