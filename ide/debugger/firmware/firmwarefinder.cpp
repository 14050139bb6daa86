/*
 * Finds firmware files for a debugger unit and picks the newest one. Candidates are the .hex files
 * of a folder and the members of its .fw archives. Comments inside a file supply its unit types,
 * target mask and version, and a table of known names fills in for files without the types key.
 * ListMakerFirmware(), FindFirmwareFor() and FindNewestFirmware() each narrow the list of the one
 * before, and IsNewerFirmwareAvailable() sets the winner against the unit's own version. No
 * results are kept between steps, so the comments are read again at each.
 */
#include "ide/debugger/firmware/firmwarefinder.h"

#include <cstdio>
#include <optional>
#include <string_view>
#include <utility>

#include "common/zk_dirs.h"
#include "ide/debugger/firmware/fwarchiveaccess.h"
#include "ide/debugger/firmware/hexcommentinfo.h"
#include "platform/textkit.h"
#include "platform/files.h"
#include "platform/paths.h"

namespace qvx {

namespace {

struct ModelName {
    std::int32_t code;
    std::string_view name;
};
// Used for descriptions only. A code missing here adds no name to the text, but FindFirmwareFor()
// still matches it, as it compares the numbers themselves.
constexpr ModelName kModelNames[] = {
    {0x00, "ICDJ"},    {0x80, "ICDJ"},    {0x02, "TAVRO"},   {0x03, "TAVRO"},
    {0x04, "TAVRO"},   {0x20, "ICDJ-20"}, {0x40, "ICDV"},    {0x60, "ICDV-40"},
    {0x61, "ICDV-40"}, {0x63, "ICDV-40"}, {0x64, "ICDV-40"}, {0x65, "ICDV-40"},
    {0xA0, "ICDJ-40"}, {0xA3, "ICDJ-40"},
};

struct TargetName {
    std::uint16_t bit;
    std::string_view name;
};
constexpr TargetName kTargetNames[] = {{1, "PIC16"}, {2, "PIC18"}, {4, "DSPIC"}};

// Older firmware files that carry no FIRMWARE_TYPES key, known by their name.
struct NamedFirmware {
    std::string_view file;
    std::string_view description; // followed by the version when versioned
    bool versioned;
    bool firmware;
    std::uint16_t targetMask;
    std::string_view types;
};
constexpr NamedFirmware kNamedFirmware[] = {
    {"qvxicd.hex", "QVX ICDJ Firmware v", true, true, 3, "00,80"},
    {"qvxicd20.hex", "QVX ICDJ-20 or ICDV Firmware v", true, true, 3, "20,40"},
    {"qvxicd40.hex", "QVX ICDV-40 Firmware v", true, true, 3, "60,A0"},
    {"mpl876.hex", "Microchip MPLAB Firmware", false, false, 1, "00"},
};
// Returned as the version of a table entry that is not versioned.
constexpr std::string_view kUnversioned = "MPL";

// Only the part after the last '/' is compared, ignoring case, so a full path finds its entry. The
// result points into the static table, or is null for an unknown name.
const NamedFirmware *namedFirmware(std::string_view file)
{
    const std::size_t slash = file.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? file : file.substr(slash + 1);
    for (const NamedFirmware &named : kNamedFirmware) {
        if (equalsIgnoringCase(named.file, name))
            return &named;
    }
    return nullptr;
}

// The comments of a firmware file or archive member; nothing read when it cannot be.
THexCommentInfo readComments(const std::string &file)
{
    THexCommentInfo info;
    const std::string path = GetFWArchiveAccess().ResolveFile(file);
    if (!path.empty())
        info.LoadHexComments(path);
    return info;
}

std::string twoHexDigits(std::int32_t value)
{
    return hexText(static_cast<std::uint32_t>(value), 2);
}

// Parses both halves and formats them again, so the text does not depend on how the file writes
// its digits, unlike keyVersion().
std::string describedVersion(const THexCommentInfo &info)
{
    return twoHexDigits(ParseHexValue(info.KeyValue("FIRMWARE_MAJOR"))) + "." +
           twoHexDigits(ParseHexValue(info.KeyValue("FIRMWARE_MINOR")));
}

// The value's text after its first 'x' ("0x02" gives "02"), the whole value without one.
std::string_view afterX(std::string_view value)
{
    const std::size_t x = value.find('x');
    return x == std::string_view::npos ? value : value.substr(x + 1);
}

// Keeps the digits as the file writes them: 0x02 and 0x10 give "02.10", which splitVersion() can
// take apart again.
std::string keyVersion(const THexCommentInfo &info)
{
    return std::string(afterX(info.KeyValue("FIRMWARE_MAJOR"))) + "." +
           std::string(afterX(info.KeyValue("FIRMWARE_MINOR")));
}

std::uint16_t targetMask(const THexCommentInfo &info)
{
    std::uint32_t mask = 0;
    const std::string codes = info.KeyValue("TARGET_TYPES"); // the pieces below view it
    // The codes are combined bit by bit: "1,2" gives 3, which targetNames() shows as "PIC16,
    // PIC18".
    for (const std::string_view code : splitAt(codes, ','))
        mask |= static_cast<std::uint32_t>(ParseHexValue(code));
    return static_cast<std::uint16_t>(mask);
}

std::string joined(const std::vector<std::string_view> &names, std::string_view separator)
{
    std::string text;
    for (const std::string_view name : names) {
        if (!text.empty())
            text += separator;
        text += name;
    }
    return text;
}

// The model names of the codes in their order; "ICDJ" once however often its codes occur.
std::string modelNames(std::string_view types)
{
    // The collected views point into kModelNames, which outlives them. For "00,80,20" the first
    // code adds ICDJ, the second is merged into it and the third adds ICDJ-20, giving "ICDJ or
    // ICDJ-20".
    std::vector<std::string_view> names;
    bool icdj = false;
    for (const std::string_view code : splitAt(types, ',')) {
        const std::int32_t value = ParseHexValue(code);
        for (const ModelName &model : kModelNames) {
            if (model.code != value)
                continue;
            const bool merged = model.name == "ICDJ";
            if (!merged || !icdj)
                names.push_back(model.name);
            icdj = icdj || merged;
        }
    }
    return joined(names, " or ");
}

std::string targetNames(std::uint16_t mask)
{
    std::vector<std::string_view> names;
    for (const TargetName &target : kTargetNames) {
        if (mask & target.bit)
            names.push_back(target.name);
    }
    return joined(names, ", ");
}

struct Version {
    std::int32_t major;
    std::int32_t minor;
};

// "<major>.<minor>" split at the first '.', each half by ParseHexValue.
Version splitVersion(std::string_view text)
{
    // Without a dot the whole text is the major half and the minor is 0. The halves are
    // hexadecimal, so "02.10" gives 2 and 16.
    const std::size_t dot = text.find('.');
    if (dot == std::string_view::npos)
        return {ParseHexValue(text), 0};
    return {ParseHexValue(text.substr(0, dot)), ParseHexValue(text.substr(dot + 1))};
}

// The unit's version, when both halves read as hexadecimal numbers: a text that does not
// gives -1 or 0, and comparing that would call any unit's firmware old.
std::optional<Version> unitVersion(std::string_view text)
{
    const std::size_t dot = text.find('.');
    // Both halves must be there: "2", ".5" and "2." give no version, although splitVersion() would
    // accept them.
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == text.size())
        return std::nullopt;
    const Version version = splitVersion(text);
    if (version.major < 0 || version.minor < 0)
        return std::nullopt;
    return version;
}

bool isNewer(const Version &candidate, const Version &than)
{
    // The minor half counts only when the majors are equal: 3.0 is newer than 2.9, and a version
    // is not newer than itself.
    return candidate.major > than.major ||
           (candidate.major == than.major && candidate.minor > than.minor);
}

} // namespace

std::vector<std::string> TFirmwareFinder::ListFirmwareFiles(const std::string &Folder)
{
    std::vector<std::string> files;
    if (!folderExists(Folder))
        return files;
    // A '|' in a path would split its member specification in the wrong place.
    const auto usable = [](std::string_view path) { return path.find('|') == std::string_view::npos; };
    const std::string folder = withTrailingSlash(Folder);
    if (!usable(folder))
        return files;
    // Loose files are listed before archive members. The later filters keep this order and
    // FindNewestFirmware() keeps the first of equal versions, so a loose file wins over a member
    // of the same version.
    for (const std::string &name : listFiles(folder, "*.hex")) {
        if (usable(name))
            files.push_back(folder + name);
    }
    TFWArchiveAccess &archives = GetFWArchiveAccess();
    for (const std::string &name : listFiles(folder, "*.fw")) {
        if (!usable(name))
            continue;
        for (const std::string &member : archives.ListMembers(folder + name, true)) {
            if (usable(member))
                files.push_back(JoinMemberSpec(folder + name, member));
        }
    }
    return files;
}

std::string TFirmwareFinder::DescribeFirmware(const std::string &File)
{
    const THexCommentInfo info = readComments(File);
    const std::string types = info.KeyValue("FIRMWARE_TYPES");
    // The file's own key takes precedence over the name table. A file with neither gets an empty
    // description, which makes ListMakerFirmware() drop it.
    if (!types.empty()) {
        return "QVX " + modelNames(types) + " for " + targetNames(targetMask(info)) +
               " targets v" + describedVersion(info);
    }
    const NamedFirmware *named = namedFirmware(File);
    if (!named)
        return {};
    std::string description(named->description);
    return named->versioned ? description + describedVersion(info) : description;
}

std::vector<std::string> TFirmwareFinder::ListMakerFirmware()
{
    std::vector<std::string> files;
    for (std::string &file : ListFirmwareFiles(GetVircDir())) {
        // The choice rests on how the description begins, so the wording in DescribeFirmware() and
        // kNamedFirmware is part of the logic. The mpl876.hex entry, whose description begins
        // otherwise, is left out here.
        if (DescribeFirmware(file).starts_with("QVX"))
            files.push_back(std::move(file));
    }
    return files;
}

FirmwareInfo TFirmwareFinder::GetFirmwareInfo(const std::string &File)
{
    const THexCommentInfo info = readComments(File);
    const std::string types = info.KeyValue("FIRMWARE_TYPES");
    // Same precedence as in DescribeFirmware(), so both judge a file by the same source. The key
    // alone makes it count as firmware; a table entry brings its own flag.
    if (!types.empty())
        return {true, keyVersion(info), targetMask(info), types};
    const NamedFirmware *named = namedFirmware(File);
    if (!named)
        return {};
    return {named->firmware, named->versioned ? keyVersion(info) : std::string(kUnversioned),
            named->targetMask, std::string(named->types)};
}

std::vector<std::string> TFirmwareFinder::FindFirmwareFor(std::uint8_t Model, std::uint16_t Mask)
{
    std::vector<std::string> files;
    for (std::string &file : ListMakerFirmware()) {
        const FirmwareInfo info = GetFirmwareInfo(file);
        // The firmware's targets must all lie within Mask. Targets 3 with Mask 1 leave bit 2 over
        // and the file is skipped; targets 1 with Mask 3 pass, and so does a target mask of 0.
        if (!info.IsFirmware || (info.TargetMask & ~Mask) != 0)
            continue;
        for (const std::string_view code : splitAt(info.Types, ',')) {
            if (ParseHexValue(code) == Model) {
                // file is moved from here, so the loop over its codes must end at once. That also
                // keeps a file whose list repeats the code from being added twice.
                files.push_back(std::move(file));
                break;
            }
        }
    }
    return files;
}

std::string TFirmwareFinder::FindNewestFirmware(std::uint8_t Model, std::uint16_t Mask)
{
    std::string best;
    // The search starts at 0.0 and isNewer() is strict, so a file of version 0.0 is not chosen; if
    // there is nothing higher, the result stays empty.
    Version bestVersion{0, 0};
    for (std::string &file : FindFirmwareFor(Model, Mask)) {
        const Version version = splitVersion(GetFirmwareInfo(file).Version);
        if (isNewer(version, bestVersion)) {
            best = std::move(file);
            bestVersion = version;
        }
    }
    return best;
}

bool TFirmwareFinder::IsNewerFirmwareAvailable(std::uint8_t Model, std::uint16_t Mask,
                                               const std::string &Current)
{
    const auto current = unitVersion(Current);
    // An unreadable unit version answers false before the folder is searched, so no update is
    // offered on a guess.
    if (!current)
        return false;
    const std::string newest = FindNewestFirmware(Model, Mask);
    if (newest.empty())
        return false;
    const THexCommentInfo info = readComments(newest);
    // Compared as numbers, not as text: a unit at 02.0A against a file with major 0x02 and minor
    // 0x10 gives true, since 16 is above 10. Equal versions give false.
    const Version firmware{ParseHexValue(info.KeyValue("FIRMWARE_MAJOR")),
                           ParseHexValue(info.KeyValue("FIRMWARE_MINOR"))};
    return isNewer(firmware, *current);
}

TFirmwareFinder &GetFirmwareFinder()
{
    // Constructed on the first call and shared by all callers; the language runs this
    // initialisation once even when threads call together.
    static TFirmwareFinder finder;
    return finder;
}

} // namespace qvx
