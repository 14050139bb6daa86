// The COD file dump as file opening calls it: (COD file, text file to write, listing file,
// options; any but 0 adds the directories' block ranges). The dump of coddump.h serves unless a
// test installs another here.
#pragma once

#include <functional>
#include <string>

namespace qvx {

using TDumpCodFile = std::function<void(const std::string &codFile, const std::string &textFile,
                                        const std::string &listFile, int options)>;

// Installs a stand-in for the dump (an empty one restores the real dump).
void SetDumpCodFile(TDumpCodFile dump);
void DumpCodFile(const std::string &codFile, const std::string &textFile,
                 const std::string &listFile, int options);

} // namespace qvx
