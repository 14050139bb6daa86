// The product folder of the firmware tests: a firmware archive, a damaged one and the plain
// firmware files, laid out in a scratch folder that the folder rules take as the product folder.
#pragma once

#include <filesystem>
#include <set>
#include <string>

#include "tests/support/env.h"
#include "tests/support/scratch.h"

namespace qvx::test {

// firmware.fw: qvxicd40.hex (02.10 for 0x60 and 0x61, PIC16 and PIC18), readme.txt, a symbolic
// link link.hex, ../evil.hex (01.00 for 0x60) and OLD.HEX (no keys).
// damaged.fw: ok.hex (01.00 for 0x20), then cut.hex cut off inside its data.
// Plain files: qvxicd40.hex (02.09, no FIRMWARE_TYPES), qvxicd.hex and mpl876.hex without keys,
// other.hex without keys, notes.txt.
inline constexpr const char *kArchiveMember = "qvxicd40.hex";
void writeProductFolder(const std::filesystem::path &folder);

// The regular files below folder (relative names), leaving out the ones below except.
std::set<std::string> filesBelow(const std::filesystem::path &folder,
                                 const std::filesystem::path &except = {});

// A product folder in a scratch folder ("Product/", so that its path has upper-case letters)
// with a temporary folder of its own ("Temp/", likewise) as $TMPDIR; the folder rules answer
// with it until the fixture ends, and every extracted member is released then.
class ProductFolderTest : public ::testing::Test {
protected:
    ProductFolderTest();
    ~ProductFolderTest() override;

    // The files in the temporary folder.
    std::set<std::string> tempFiles() const { return filesBelow(temp); }

    ScratchDir scratch;
    const std::filesystem::path temp;
    const std::string product; // ends in '/'
    const ScopedEnv tmpdir;
};

} // namespace qvx::test
