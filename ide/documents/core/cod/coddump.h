// The COD file dump: a COD debug file written out as readable text (its directory chain, memory
// map, code, source file names, symbols and line table, each line entry joined with its listing
// line and source line). The main window writes it beside the COD file and opens it read-only.
#pragma once

#include <string>
#include <string_view>

namespace qvx {

// The dump of a COD file's bytes. listingFile is read once when it exists; the source files
// the COD file names are looked up as given, then by their name in the current folder.
std::string CodDumpText(std::string_view codBytes, const std::string &listingFile, bool extended);

// Writes the dump of codFile to textFile (created or replaced). A COD or text file that cannot
// be read or written throws std::runtime_error with the file layer's message.
void WriteCodDump(const std::string &codFile, const std::string &textFile,
                  const std::string &listingFile, bool extended);

} // namespace qvx
