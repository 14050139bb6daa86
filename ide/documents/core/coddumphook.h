// The COD file dump as file opening calls it: (COD file, text file to write, listing file,
// options). The viewer module that writes the dump installs itself here; until then nothing is
// written, and the open finds no text file.
#pragma once

#include <functional>
#include <string>

namespace qvx {

using TDumpCodFile = std::function<void(const std::string &codFile, const std::string &textFile,
                                        const std::string &listFile, int options)>;

// Installs the dump (an empty one restores doing nothing).
void SetDumpCodFile(TDumpCodFile dump);
void DumpCodFile(const std::string &codFile, const std::string &textFile,
                 const std::string &listFile, int options);

} // namespace qvx
