// The bytes as a HEX file's comments (header, key block, directives and burn-time settings),
// described and judged as firmware by the finder; then as a firmware archive, whose ".HEX"
// members are extracted and read the same way.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "ide/debugger/firmware/firmwarefinder.h"
#include "ide/debugger/firmware/fwarchiveaccess.h"
#include "ide/debugger/firmware/hexcommentinfo.h"
#include "platform/paths.h"
#include "tests/fuzz/targets/fuzzfiles.h"
#include "tests/fuzz/targets/fuzztargets.h"

namespace qvx::fuzz {

namespace {

constexpr std::size_t kMembersRead = 8;

int boxesShown = 0;

void readComments(const std::string &file)
{
    const int boxesBefore = boxesShown;
    THexCommentInfo info;
    const bool loaded = info.LoadHexComments(file);
    if (loaded && boxesShown != boxesBefore)
        oracleFailed("a refused burn-time directive and a good load");
    if (!loaded && (info.BurnValid || !info.BurnTimeText.empty()))
        oracleFailed("a refused load kept burn-time settings");
    if (info.DeviceLine.find(';') != std::string::npos ||
        info.CommentText.find(';') != std::string::npos)
        oracleFailed("a ';' left in the device line or comment text");
    for (const std::string &key : info.KeyLines) {
        if (key.find_first_of(" \t\r\n") != std::string::npos)
            oracleFailed("a blank left in a key entry");
    }
    TFirmwareFinder &finder = GetFirmwareFinder();
    const std::string description = finder.DescribeFirmware(file);
    const FirmwareInfo firmware = finder.GetFirmwareInfo(file);
    if (firmware.IsFirmware != description.starts_with("QVX"))
        oracleFailed("firmware facts and description disagree");
}

} // namespace

int fuzzHexComments(const std::uint8_t *data, std::size_t size)
{
    SetHexCommentQuery([](std::string_view, std::string_view, std::uint8_t) -> std::uint8_t {
        ++boxesShown;
        return 0;
    });
    // One file in both roles: archives are read as tar whatever their name.
    const std::string archive = scratchFile("image.hex", data, size);
    readComments(archive);

    TFWArchiveAccess access;
    std::vector<std::string> extracted;
    for (const std::string &member : access.ListMembers(archive, true)) {
        if (extracted.size() == kMembersRead)
            break;
        const std::string file = access.GetMemberFile(archive, member);
        if (file.empty())
            continue;
        if (!file.starts_with(tempFolder()))
            oracleFailed("a member extracted outside the temporary folder");
        readComments(file);
        extracted.push_back(file);
    }
    access.ReleaseAll();
    for (const std::string &file : extracted) {
        if (std::filesystem::exists(file))
            oracleFailed("an extracted member left behind");
    }
    return 0;
}

} // namespace qvx::fuzz
