// The comment lines of an Intel HEX file: the header block (the part name the compiler writes,
// a firmware's description), the KEY=VALUE block after the ";$" separator (a firmware's version,
// models and target families), and the directives for burn-time data and linked HEX files.
//
// Layout: header comments up to ";$", an empty line or the first other line; then, unless the
// file ended, the key block's comment lines up to the first empty or other line; then any line
// starting with ';' is a directive. Every comment line is also a directive.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qvx {

// A hexadecimal value as firmware keys and burn-time settings write it: the text after the
// first lower-case 'x' (all of it without one), upper-cased and trimmed, read as up to eight
// hexadecimal digits; -1 for any other character or more digits, 0 for an empty text.
std::int32_t ParseHexValue(std::string_view text);

// The box that tells the user why a burn-time directive is refused: text, caption and the
// button bits of ui/core/messagequery.h, with ShowMessageQuery's signature and answer. The IDE
// installs ShowMessageQuery; until something is installed (or after an empty one) the text
// goes to standard error.
using HexCommentQuery =
    std::function<std::uint8_t(std::string_view text, std::string_view caption, std::uint8_t buttons)>;
void SetHexCommentQuery(HexCommentQuery query);

class THexCommentInfo {
public:
    // Reads the file; false when it cannot be read, or when a BURNTIME directive is invalid
    // (its message shown, the burn information cleared, what was read before it kept).
    bool LoadHexComments(const std::string &FileName);

    const std::string &GetDeviceLine() const { return DeviceLine; }
    const std::string &GetCommentText() const { return CommentText; }
    // The value (the text after the first '=') of the key block's entry whose key equals Key
    // without regard to case; empty when there is none.
    std::string KeyValue(std::string_view Key) const;
    void ClearBurnInfo();

    std::string DeviceLine;  // the last PIC or DSPIC directive, every ';' removed, trimmed
    std::string CommentText; // the header block's texts, one a line, every ';' removed, trimmed
    std::string BurnTimeText;
    std::vector<std::string> KeyLines; // KEY=VALUE, every blank removed
    std::vector<std::string> HeaderDirectives;
    std::vector<std::string> OtherDirectives;
    std::vector<std::string> LinkHexFiles;
    std::int32_t BurnStart = 0;
    std::int32_t BurnEnd = 0;
    bool BurnBinary = false;
    std::string BurnSource; // the NEXT value, or the NEXTFILE / LISTFILE file's full path
    std::string BurnPrompt;
    std::string BurnLog; // full path
    bool BurnValid = false;
    std::uint8_t BurnSourceKind = 0; // 0 NEXT, 1 NEXTFILE, 2 LISTFILE
    bool BurnEeprom = false;
    std::string FileName;

private:
    enum class Block { Header, Keys, Rest };
    // False when the directive is an invalid BURNTIME.
    bool processDirective(std::string_view text, Block block);
    bool parseBurnTime(std::string_view text);
    bool checkBurnTime(const std::optional<std::string> &prompt,
                       const std::optional<std::string> &log);
    std::string besideHexFile(std::string_view name) const;

    std::string m_deviceLine;
};

} // namespace qvx
