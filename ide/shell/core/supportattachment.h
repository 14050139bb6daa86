// The project files a support e-mail can carry: what the check list offers (from the project's
// symbol file), the names they get inside the zip archive, and the archive itself, written in
// the user's cache folder so that the mail program can still read it after the hand-over.
#pragma once

#include <string>
#include <vector>

#include "platform/result.h"

namespace qvx {

// The check list's entries for the project base (ProjectDir + ProjectName): the symbol file's
// "Project Files:" (linked ones too, without their marker), then its "Output Files:", each
// output whose name holds none of ".sym", ".lst" and ".err" marked "~" (offered unticked).
// Throws IoError when the symbol file exists but cannot be read.
std::vector<std::string> SupportCheckListEntries(const std::string &projectBase);

struct ArchiveMember {
    std::string file;      // the file to store, absolute
    std::string entryName; // its name inside the archive
    friend bool operator==(const ArchiveMember &, const ArchiveMember &) = default;
};

// The archive's members for the chosen files (relative names are the project folder's): a
// file inside the project folder keeps its path relative to it, any other its bare name; a name
// taken already (without regard to case) gets "-2", "-3" ... before its extension. A file
// chosen twice is stored once.
std::vector<ArchiveMember> SupportArchiveMembers(const std::vector<std::string> &files,
                                                 const std::string &projectDir);

// "attachment.zip" in $XDG_CACHE_HOME/qvx/, else in ~/.cache/qvx/; empty when neither
// XDG_CACHE_HOME (absolute) nor HOME is set.
std::string SupportArchiveFile();

// Writes the archive anew with the chosen files that can be read (missing ones are skipped)
// and gives its file name, or why it could not be written.
Result<std::string> WriteSupportArchive(const std::vector<std::string> &files,
                                        const std::string &projectDir);

} // namespace qvx
