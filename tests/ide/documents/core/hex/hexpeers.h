// The independent side of the HEX view's tests: fixture programs assembled by gpasm, and the
// byte image objcopy makes of a HEX file, from which the cell a layout shows is worked out.
#pragma once

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "ide/documents/core/hex/hexmemory.h"
#include "platform/fileio.h"
#include "testing/gputils/gputils.h"
#include "tests/support/buildpaths.h"

namespace qvx::test {

inline std::string hexFixtureDir()
{
    return std::string(QVX_SOURCE_ROOT) + "/tests/ide/documents/core/hex/fixtures/";
}

// gpasm's HEX file of fixtures/<name>.asm, written into folder; empty after a failure.
inline std::string assembleFixture(const std::string &name, const std::string &processor,
                                   const std::string &folder)
{
    const std::string hex = folder + name + ".hex";
    const auto built = gputils::assemble(hexFixtureDir() + name + ".asm", processor, hex);
    if (!built) {
        ADD_FAILURE() << built.error().text();
        return {};
    }
    return hex;
}

// objcopy's binary image of the HEX file from address 0, the gaps filled with 00 (the value of
// a lane no record gives).
inline std::string byteImage(const std::string &hexFile)
{
    const std::string bin = hexFile + ".bin";
    const auto run = gputils::runTool(
        "objcopy", {"-I", "ihex", "-O", "binary", "--gap-fill", "0x00", hexFile, bin});
    if (!run || run->exitCode != 0) {
        ADD_FAILURE() << "objcopy " << hexFile << ": " << (run ? run->err : run.error().text());
        return {};
    }
    const auto bytes = readFileBytes(bin);
    return bytes ? *bytes : std::string();
}

// The cell the layout shows at address, from the image: CellSize bytes from the byte address
// of the cell, the first one lowest.
inline std::uint32_t imageCell(const std::string &image, CellAddress address,
                               const TMemoryLayout &layout)
{
    const std::uint64_t firstByte = std::uint64_t{address} / layout.AddressStep * layout.CellSize;
    std::uint32_t value = 0;
    for (std::uint32_t lane = 0; lane < layout.CellSize; ++lane) {
        const std::uint64_t at = firstByte + lane;
        if (at < image.size())
            value |= std::uint32_t{static_cast<std::uint8_t>(image[at])} << (8 * lane);
    }
    return value;
}

} // namespace qvx::test
