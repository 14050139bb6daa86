// The INI files of this process: each file parsed once and shared by every reader until the file
// changes (by any object, thread or process), and writes that reach the file at once. Safe to
// call from any thread: one lock serialises the process's reads and writes of INI files.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/initext.h"

namespace qvx {

// The file's current content. A file that is missing or cannot be read reads as empty.
// Checking for a change costs one stat; a file modified in the last two seconds (within the
// file system's time resolution of a change we could miss) is read again and compared.
std::shared_ptr<const IniText> readIniText(const std::string &fileName);

// Writes edit(current content) to the file unless it is the same bytes. A file that is
// read-only (no write permission bit, or not writable by us) is never changed. The write goes to
// a new file in the same folder that then replaces the old one, keeping its mode and owner, so a
// failure leaves the old content whole; where that is not possible (folder not writable, hard
// links, owner not ours) the file is rewritten in place after its new size has been reserved.
// A new file is made with newFileMode (less the umask); its folder must exist. Throws IoError
// naming the file when the write fails, also when an existing file cannot be read.
void editIniText(const std::string &fileName,
                 const std::function<std::string(const IniText &)> &edit,
                 unsigned newFileMode = 0666);

} // namespace qvx
