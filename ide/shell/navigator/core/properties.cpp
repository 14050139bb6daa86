#include "ide/shell/navigator/core/properties.h"

#include <algorithm>
#include <array>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "common/utility.h"
#include "common/zk_dirs.h"
#include "platform/textkit.h"
#include "platform/fileio.h"
#include "platform/files.h"
#include "platform/paths.h"

namespace qvx {

namespace {

constexpr std::string_view kBreak = "\r\n";

struct KindSet {
    std::uint16_t bits;
    // The mask has 16 bits, so a kind of 16 or more is refused before the shift.
    bool has(std::uint8_t kind) const { return kind < 16 && (bits >> kind) & 1u; }
};

// Sets one bit per kind: 4, 5 and 7 give 16 + 32 + 128 = 176. Kinds must lie between 0 and 15, as
// the cast drops higher bits.
constexpr std::uint16_t kinds(std::initializer_list<int> list)
{
    std::uint16_t bits = 0;
    for (int kind : list)
        bits = static_cast<std::uint16_t>(bits | (1u << kind));
    return bits;
}

struct CommandRule {
    int command;
    KindSet kinds;
};

// The numbers are NodeKind values. A new command needs a row here, or CommandEnabled refuses it
// for every node.
constexpr std::array<CommandRule, 14> kRules = {{
    {NavCommand::Open, {kinds({0, 1, 2, 5, 6, 10})}},
    {NavCommand::AddUnit, {kinds({0, 1, 2, 4, 5, 7, 8})}},
    {NavCommand::Remove, {kinds({4, 5, 7})}},
    {NavCommand::AddDocumentation, {kinds({0, 1, 2, 4, 7, 9})}},
    {NavCommand::CompileUnit, {kinds({5})}},
    {NavCommand::BuildAll, {kinds({4, 5, 7, 8})}},
    {NavCommand::BuildNeeded, {kinds({4, 5, 7, 8})}},
    {NavCommand::DeleteOutputs, {kinds({4, 8, 10})}},
    {NavCommand::MakeCurrentUnit, {kinds({5})}},
    {NavCommand::SearchText, {kinds({4, 5, 7})}},
    {NavCommand::PrintAllSource, {kinds({4, 5, 7})}},
    {NavCommand::OpenAllSource, {kinds({4, 5, 7})}},
    {NavCommand::Properties, {kinds({0, 1, 2, 4, 5, 6, 10})}},
    {-1, {0}},
}};

struct OutputKind {
    std::string_view extension;
    std::string_view description;
};
// The same ten extensions stand in the deletion table of projectunits.cpp. One added only here
// would be described, but its files would be skipped by the output deletion.
constexpr std::array<OutputKind, 10> kOutputKinds = {{
    {"LST", "C/ASM List file"},
    {"HEX", "Intel HEX file"},
    {"COD", "Microchip Debug File"},
    {"COF", "COFF Debug file"},
    {"STA", "Statistics text file"},
    {"SYM", "Project Symbol text file"},
    {"OSYM", "Unit Symbol text file"},
    {"TRE", "Call tree text file"},
    {"O", "Relocatable Object file"},
    {"ERR", "Error message text file"},
}};

std::string absolute(const std::string &projectBase, const std::string &fileName)
{
    return ExpandFileNameFrom(ProjectFolderOf(projectBase), fromStoredName(fileName));
}

} // namespace

bool CommandEnabled(int command, std::optional<std::uint8_t> kind)
{
    // Tested before the kind, because these two act on the whole tree and must work with nothing
    // selected.
    if (command == NavCommand::ExpandTree || command == NavCommand::CollapseTree)
        return true;
    if (!kind)
        return false;
    for (const CommandRule &rule : kRules) {
        if (rule.command == command)
            return rule.kinds.has(*kind);
    }
    return false;
}

std::string FileDateText(const std::string &fileName)
{
    const auto stamp = fileExists(fileName) ? modificationTime(fileName) : std::nullopt;
    if (!stamp)
        return "???";
    static constexpr std::array<const char *, 12> kMonths = {
        "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::tm local{};
    const auto seconds = static_cast<std::time_t>(stamp->seconds);
    // localtime_r fills the caller's own structure rather than a shared one, and gives the time in
    // the local zone.
    if (!::localtime_r(&seconds, &local))
        return "???";
    char text[32];
    // tm_year counts from 1900, so 2024 is 124 and prints as 24: 5 March 2024, 14:07 gives
    // "05-Mar-24 14:07".
    std::snprintf(text, sizeof text, "%02d-%s-%02d %02d:%02d", local.tm_mday,
                  kMonths[static_cast<std::size_t>(local.tm_mon % 12)], local.tm_year % 100,
                  local.tm_hour, local.tm_min);
    return text;
}

std::string FileSizeText(const std::string &fileName)
{
    std::error_code failed;
    // The error_code overload reports a failure through failed instead of throwing.
    const std::uintmax_t size =
        fileExists(fileName) ? std::filesystem::file_size(fileName, failed) : 0;
    // A missing file also has size 0 here, so existence is asked again to tell it from an empty
    // file, which gives "0K".
    if (!fileExists(fileName) || failed)
        return "???";
    const std::uintmax_t blocks = size / 128;
    // Sizes round down except below one kilobyte: 100 bytes are 0 blocks and give "0K", 128 to
    // 1023 bytes give "1K", 2047 bytes are 15 blocks and still give "1K", and 2048 give "2K".
    const std::uintmax_t kilobytes = blocks >= 1 && blocks <= 7 ? 1 : blocks / 8;
    return std::to_string(kilobytes) + "K";
}

std::string FileLinesText(const std::string &fileName)
{
    if (!fileExists(fileName))
        return "???";
    // The whole file is read into memory; the callback below ignores the lines because only their
    // count is wanted.
    const auto bytes = readFileBytes(fileName);
    if (!bytes)
        return "???";
    // LF, CRLF and CR each end a line; a last line without an end counts too.
    return std::to_string(forEachLine(*bytes, [](std::string_view) {}).lineCount);
}

std::string OutputKindDescription(std::string_view fileName)
{
    std::string extension = ExtractExtOnly(fileName);
    // The table is in capitals, so "main.lst" has to become "LST" to be found.
    std::transform(extension.begin(), extension.end(), extension.begin(), asciiUpper);
    for (const OutputKind &kind : kOutputKinds) {
        if (kind.extension == extension)
            return std::string(kind.description);
    }
    return {};
}

std::string PropertiesText(const TfileObj &node, const std::string &projectBase)
{
    const std::string file = absolute(projectBase, node.FileName);
    // The first line shows the name as the node holds it; only the file lookups use the absolute
    // path.
    const std::string lead = node.FileName + std::string(kBreak);
    switch (node.Kind) {
    case NodeKind::DocInIde:
    case NodeKind::DocDefault:
    case NodeKind::DocProgram:
        return lead + "Last Changed: " + FileDateText(file) + std::string(kBreak) +
               "Size: " + FileSizeText(file);
    case NodeKind::Project:
        return lead + "Last Compiled: " + FileDateText(projectBase + ".sym") + std::string(kBreak);
    case NodeKind::Unit:
        // A unit's name has no extension, so the suffix is appended: "lcd" is dated by "lcd.osym"
        // in the project folder.
        return lead + "Last Compiled: " + FileDateText(absolute(projectBase, node.FileName) + ".osym") +
               std::string(kBreak);
    case NodeKind::UnitFile:
        return lead + "Last Changed: " + FileDateText(file) + std::string(kBreak) +
               "Lines: " + FileLinesText(file);
    case NodeKind::OutputFile:
        return lead + OutputKindDescription(node.FileName) + std::string(kBreak) +
               "Last Changed: " + FileDateText(file) + std::string(kBreak) + "Size: " +
               FileSizeText(file);
    // The group nodes Source, Output and Documentation stand for no file and get an empty text.
    default:
        return {};
    }
}

std::string ProjectListPropertiesText(const std::string &projectFile)
{
    // ProjectBaseOf removes ".pjt" first, so "work/demo.pjt" is dated by "work/demo.sym" and not
    // by "work/demo.pjt.sym".
    return projectFile + std::string(kBreak) + "Last Compiled: " +
           FileDateText(ProjectBaseOf(projectFile) + ".sym");
}

} // namespace qvx
