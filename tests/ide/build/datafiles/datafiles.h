// Fixture files of the data-file tests: HEX images assembled by gpasm and files turned into
// Intel HEX by objcopy, both independent of the readers under test.
#pragma once

#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "common/picfloat.h"
#include "testing/gputils/gputils.h"
#include "tests/support/buildpaths.h"
#include "tests/support/filetree.h"

namespace qvx::test {

inline std::string dataFixture(const std::string &name)
{
    return std::string(QVX_TEST_SOURCE_DIR) + "/fixtures/" + name;
}

// gpasm's HEX image of source for processor, written to hexFile.
inline void assembleInto(const std::string &source, const std::string &processor,
                         const std::string &hexFile)
{
    const Result<void> built = gputils::assemble(source, processor, hexFile);
    ASSERT_TRUE(built) << built.error().text();
}

// A PIC14000 calibration block: the four constants as RETLWs of their PIC float bytes in
// memory order from 0xFC0, then the Fosc and Twdt words.
inline std::string pic14000Source(const double (&constants)[4], int fosc, int twdt)
{
    const auto retlw = [](unsigned byte) {
        char line[32];
        std::snprintf(line, sizeof line, "        retlw   0x%02X\n", byte & 0xFF);
        return std::string(line);
    };
    std::string source = "        org     0xFC0\n";
    for (const double constant : constants) {
        const std::uint32_t value = IeeeToPicFloat(constant);
        for (int byte = 0; byte < 4; ++byte)
            source += retlw(value >> (8 * byte));
    }
    return source + retlw(fosc) + retlw(0) + retlw(twdt) + retlw(0) + "        end\n";
}

// objcopy's Intel HEX of a binary file, its first byte at address offset.
inline void binaryToHex(const std::string &binary, const std::string &hexFile, unsigned offset)
{
    const auto run = gputils::runTool(
        "objcopy", {"-I", "binary", "-O", "ihex", "--change-addresses", std::to_string(offset),
                    binary, hexFile});
    ASSERT_TRUE(run) << run.error().text();
    ASSERT_EQ(run->exitCode, 0) << run->err;
}

} // namespace qvx::test
