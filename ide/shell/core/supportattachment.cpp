/*
 * Builds the zip archive that goes with a support mail. SupportCheckListEntries gives the files to
 * offer; the chosen ones pass through WriteSupportArchive, which lets SupportArchiveMembers settle
 * paths and unique entry names and writeArchive pack them with libarchive. The archive is first
 * written to a ".part" file and takes its final name only when complete. Failures come back as
 * Error values that start with the file or folder concerned.
 */
#include "ide/shell/core/supportattachment.h"

#include <archive.h>
#include <archive_entry.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <system_error>

#include "common/symfile.h"
#include "platform/textkit.h"
#include "platform/fileio.h"
#include "platform/files.h"
#include "platform/paths.h"

namespace qvx {

namespace {

constexpr const char *kArchiveName = "attachment.zip";

// Outputs the check list offers ticked: the compiler's own listing, symbol and error files.
bool tickedOutput(const std::string &name)
{
    // The kind may stand anywhere in the name and case counts: main.lst.old is ticked, MAIN.LST is
    // not.
    for (const char *kind : {".sym", ".lst", ".err"}) {
        if (name.find(kind) != std::string::npos)
            return true;
    }
    return false;
}

// Names compared as a Windows user unpacking the archive would: without regard to case.
struct LessIgnoringCase {
    bool operator()(const std::string &a, const std::string &b) const
    {
        // The set takes two names as equal when neither is less, so Config.h and config.h collide.
        return compareIgnoringCase(a, b) < 0;
    }
};

// name with "-<number>" before its extension ("inc/config.h" -> "inc/config-2.h").
std::string numberedName(const std::string &name, int number)
{
    const std::size_t folderEnd = name.rfind('/');
    const std::size_t nameStart = folderEnd == std::string::npos ? 0 : folderEnd + 1;
    std::size_t dot = name.rfind('.');
    // A dot in a folder name or at the start of the file name begins no extension: "v1.2/readme"
    // becomes "v1.2/readme-2" and ".config" becomes ".config-2".
    if (dot == std::string::npos || dot <= nameStart)
        dot = name.size();
    return name.substr(0, dot) + "-" + std::to_string(number) + name.substr(dot);
}

std::string entryNameOf(const std::string &file, const std::string &projectDir)
{
    if (!projectDir.empty()) {
        const std::string relative = relativePath(projectDir, file);
        // A path that climbs out of the project folder or lies on another drive is no use as an
        // entry name, so such a file falls through to its bare name.
        if (!relative.starts_with("../") && relative != ".." && !hasDrivePart(relative))
            return relative;
    }
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, which keeps the whole string.
    return file.substr(file.rfind('/') + 1);
}

// archive_write_free also closes an archive that is still open, so the early error returns in
// writeArchive release the output file before the caller removes it.
struct ArchiveCloser {
    void operator()(archive *writer) const { archive_write_free(writer); }
};
struct EntryFreer {
    void operator()(archive_entry *entry) const { archive_entry_free(entry); }
};

Error archiveError(const std::string &fileName, archive *writer)
{
    // The text belongs to the writer, so it is copied into the Error while the writer still
    // exists; libarchive may have none to give.
    const char *reason = archive_error_string(writer);
    return Error(fileName + ": " + (reason ? reason : "cannot write the archive"));
}

Result<void> addMember(archive *writer, const std::string &archiveFile,
                       const ArchiveMember &member, const std::string &bytes)
{
    std::unique_ptr<archive_entry, EntryFreer> entry(archive_entry_new());
    archive_entry_set_pathname(entry.get(), member.entryName.c_str());
    archive_entry_set_filetype(entry.get(), AE_IFREG);
    archive_entry_set_perm(entry.get(), 0644);
    // The size goes into the header ahead of the data, which is why the caller reads the whole
    // file before the entry is begun.
    archive_entry_set_size(entry.get(), static_cast<la_int64_t>(bytes.size()));
    if (const auto stamp = modificationTime(member.file))
        archive_entry_set_mtime(entry.get(), stamp->seconds, stamp->nanoseconds);
    // libarchive's codes fall as they get worse (ARCHIVE_OK, ARCHIVE_WARN, ARCHIVE_FAILED,
    // ARCHIVE_FATAL), so a warning still counts as written.
    if (archive_write_header(writer, entry.get()) < ARCHIVE_WARN)
        return archiveError(archiveFile, writer);
    if (!bytes.empty() && archive_write_data(writer, bytes.data(), bytes.size()) < 0)
        return archiveError(archiveFile, writer);
    return {};
}

Result<void> writeArchive(const std::string &fileName, const std::vector<ArchiveMember> &members)
{
    std::unique_ptr<archive, ArchiveCloser> writer(archive_write_new());
    if (archive_write_set_format_zip(writer.get()) != ARCHIVE_OK ||
        archive_write_open_filename(writer.get(), fileName.c_str()) != ARCHIVE_OK)
        return archiveError(fileName, writer.get());
    for (const ArchiveMember &member : members) {
        // A file that no longer exists (or cannot be read) is left out, not an error.
        if (!fileExists(member.file))
            continue;
        const Result<std::string> bytes = readFileBytes(member.file);
        if (!bytes)
            continue;
        if (auto added = addMember(writer.get(), fileName, member, *bytes); !added)
            return added.error();
    }
    // Closing writes the zip's central directory. It is done here and not left to ArchiveCloser,
    // which would lose a failure such as a full disk.
    if (archive_write_close(writer.get()) != ARCHIVE_OK)
        return archiveError(fileName, writer.get());
    return {};
}

} // namespace

std::vector<std::string> SupportCheckListEntries(const std::string &projectBase)
{
    std::vector<std::string> entries;
    for (const std::string &file : GetProjectFileList(projectBase + ".sym", true))
        entries.push_back(StripLinkSuffix(file));
    for (const std::string &file : GetCompileOutputFiles(projectBase, true))
        entries.push_back(tickedOutput(file) ? file : "~" + file);
    return entries;
}

std::vector<ArchiveMember> SupportArchiveMembers(const std::vector<std::string> &files,
                                                 const std::string &projectDir)
{
    std::vector<ArchiveMember> members;
    // Keyed by the normalised path with case respected, unlike takenNames: two files that differ
    // only in case are both stored, the second under a numbered name.
    std::set<std::string> storedFiles;
    std::set<std::string, LessIgnoringCase> takenNames;
    for (const std::string &chosen : files) {
        const std::string file = lexicallyNormal(joinPath(projectDir, chosen));
        if (file.empty() || !storedFiles.insert(file).second)
            continue;
        const std::string name = entryNameOf(file, projectDir);
        std::string entryName = name;
        // Numbering starts again from name, so a third config.h becomes config-3.h, not
        // config-2-3.h. The insert that succeeds also reserves the name for the files that follow.
        for (int number = 2; !takenNames.insert(entryName).second; ++number)
            entryName = numberedName(name, number);
        members.push_back({file, entryName});
    }
    return members;
}

std::string SupportArchiveFile()
{
    std::string cache;
    // A relative XDG_CACHE_HOME is ignored as if it were unset.
    if (const char *xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg == '/')
        cache = withTrailingSlash(xdg);
    else if (const std::string home = homeFolder(); !home.empty())
        cache = home + ".cache/";
    else
        return {};
    return cache + "qvx/" + kArchiveName;
}

Result<std::string> WriteSupportArchive(const std::vector<std::string> &files,
                                        const std::string &projectDir)
{
    const std::string fileName = SupportArchiveFile();
    if (fileName.empty())
        return Error("No folder for the attachment: neither XDG_CACHE_HOME nor HOME is set");
    const std::filesystem::path folder = std::filesystem::path(fileName).parent_path();
    std::error_code failed;
    // An existing folder is no error here, so this runs ahead of every archive.
    std::filesystem::create_directories(folder, failed);
    if (failed)
        return Error(folder.string() + ": " + failed.message());

    // Written beside it and renamed over it, so a mail program still reading the previous
    // attachment keeps its copy.
    const std::string partFile = fileName + ".part";
    if (auto written = writeArchive(partFile, SupportArchiveMembers(files, projectDir));
        !written) {
        // writeArchive has released its writer by now, so the incomplete file is closed when it is
        // removed.
        std::remove(partFile.c_str());
        return written.error();
    }
    std::filesystem::rename(partFile, fileName, failed);
    if (failed) {
        std::remove(partFile.c_str());
        return Error(fileName + ": " + failed.message());
    }
    return fileName;
}

} // namespace qvx
