// What a zip file holds, as unzip (an independent reader) sees it.
#pragma once

#include <string>
#include <vector>

namespace qvx::test {

// The entry names in the archive's order; empty when unzip cannot read it.
std::vector<std::string> unzipNames(const std::string &zipFile);
// The bytes of one entry; empty when it is not there.
std::string unzipContent(const std::string &zipFile, const std::string &entry);

} // namespace qvx::test
