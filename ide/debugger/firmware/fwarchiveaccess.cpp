#include "ide/debugger/firmware/fwarchiveaccess.h"

#include <archive.h>
#include <archive_entry.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>

#include "platform/asciicase.h"
#include "platform/paths.h"

namespace qvx {

namespace {

struct ReaderFree {
    void operator()(archive *reader) const { archive_read_free(reader); }
};
using TarReader = std::unique_ptr<archive, ReaderFree>;

// The archive read as tar whatever its name or content suggests; none when it is not a regular
// file (a fifo would wait for a writer) or cannot be opened.
TarReader openTar(const std::string &path)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return nullptr;
    TarReader reader(archive_read_new());
    if (!reader || archive_read_support_format_tar(reader.get()) != ARCHIVE_OK ||
        archive_read_open_filename(reader.get(), path.c_str(), 10240) != ARCHIVE_OK)
        return nullptr;
    return reader;
}

// The next member header; false at the end of the archive or where it is damaged.
bool nextHeader(archive *reader, archive_entry *&entry)
{
    const int status = archive_read_next_header(reader, &entry);
    return status == ARCHIVE_OK || status == ARCHIVE_WARN;
}

// A member with data of its own: a regular file, not a hard link to an earlier member.
bool isRegularMember(archive_entry *entry)
{
    return archive_entry_filetype(entry) == AE_IFREG && archive_entry_hardlink(entry) == nullptr &&
           archive_entry_pathname(entry) != nullptr;
}

bool isHexName(std::string_view name)
{
    constexpr std::string_view kExtension = ".hex";
    return name.size() > kExtension.size() &&
           equalsIgnoringCase(name.substr(name.size() - kExtension.size()), kExtension);
}

// Reads the current member's data to its end, handing each piece to sink; false when the data
// is damaged or cut short, or sink refuses a piece.
bool readMemberData(archive *reader, const std::function<bool(const char *, std::size_t)> &sink)
{
    char buffer[16384];
    for (;;) {
        const la_ssize_t count = archive_read_data(reader, buffer, sizeof buffer);
        if (count == 0)
            return true;
        if (count < 0 || !sink(buffer, static_cast<std::size_t>(count)))
            return false;
    }
}

bool writeAll(int fd, const char *data, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// The member's data into the open file; false when the archive has no such regular member or
// cannot deliver it whole.
bool extractMember(const std::string &archivePath, const std::string &member, int fd)
{
    const TarReader reader = openTar(archivePath);
    if (!reader)
        return false;
    archive_entry *entry = nullptr;
    while (nextHeader(reader.get(), entry)) {
        if (isRegularMember(entry) && equalsIgnoringCase(archive_entry_pathname(entry), member)) {
            return readMemberData(reader.get(), [fd](const char *data, std::size_t size) {
                return writeAll(fd, data, size);
            });
        }
    }
    return false;
}

bool isMember(const TFWArchiveAccess::ExtractedMember &entry, const MemberSpec &spec)
{
    return equalsIgnoringCase(entry.Archive, spec.Archive) &&
           equalsIgnoringCase(entry.Member, spec.Member);
}

} // namespace

std::optional<MemberSpec> SplitMemberSpec(std::string_view Spec)
{
    const std::size_t first = Spec.find('|');
    if (first == std::string_view::npos)
        return std::nullopt;
    const std::size_t last = Spec.rfind('|');
    const std::size_t memberEnd = last > first ? last : Spec.size();
    return MemberSpec{std::string(Spec.substr(0, first)),
                      std::string(Spec.substr(first + 1, memberEnd - first - 1))};
}

std::string JoinMemberSpec(std::string_view Archive, std::string_view Member)
{
    return std::string(Archive) + "|" + std::string(Member);
}

TFWArchiveAccess::~TFWArchiveAccess()
{
    ReleaseAll();
}

std::vector<std::string> TFWArchiveAccess::ListMembers(const std::string &Archive, bool HexOnly)
{
    std::vector<std::string> names;
    const TarReader reader = openTar(Archive);
    if (!reader)
        return names;
    archive_entry *entry = nullptr;
    while (nextHeader(reader.get(), entry)) {
        const bool regular = isRegularMember(entry);
        const std::string name = regular ? archive_entry_pathname(entry) : "";
        // Read through, so that a member cut short is no candidate.
        if (!readMemberData(reader.get(), [](const char *, std::size_t) { return true; }))
            break;
        if (regular && (!HexOnly || isHexName(name)))
            names.push_back(name);
    }
    return names;
}

std::string TFWArchiveAccess::GetMemberFile(const std::string &Archive, const std::string &Member)
{
    const MemberSpec spec{Archive, Member};
    for (const ExtractedMember &entry : ExtractedMembers) {
        if (isMember(entry, spec))
            return entry.TempFile;
    }
    std::string tempFile = tempFolder() + "icdXXXXXX";
    const int fd = ::mkstemp(tempFile.data());
    if (fd < 0)
        throw std::runtime_error("Internal error on getting temp file name");
    const bool extracted = extractMember(Archive, Member, fd);
    if (::close(fd) != 0 || !extracted) {
        std::remove(tempFile.c_str());
        return {};
    }
    ExtractedMembers.push_back({Archive, Member, tempFile});
    return tempFile;
}

std::string TFWArchiveAccess::ResolveFile(const std::string &Spec)
{
    const auto spec = SplitMemberSpec(Spec);
    return spec ? GetMemberFile(spec->Archive, spec->Member) : Spec;
}

void TFWArchiveAccess::ReleaseMember(const std::string &Spec)
{
    const auto spec = SplitMemberSpec(Spec);
    if (!spec)
        return;
    const auto entry = std::find_if(ExtractedMembers.begin(), ExtractedMembers.end(),
                                    [&](const ExtractedMember &each) { return isMember(each, *spec); });
    if (entry == ExtractedMembers.end())
        return;
    std::remove(entry->TempFile.c_str());
    ExtractedMembers.erase(entry);
}

void TFWArchiveAccess::ReleaseAll()
{
    for (const ExtractedMember &entry : ExtractedMembers)
        std::remove(entry.TempFile.c_str());
    ExtractedMembers.clear();
}

TFWArchiveAccess &GetFWArchiveAccess()
{
    static TFWArchiveAccess access;
    return access;
}

} // namespace qvx
