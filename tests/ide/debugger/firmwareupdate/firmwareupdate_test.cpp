// As a user told that the debugger unit's firmware is old: the version of the driver's "ICD F/W"
// row and the unit's revision go to the firmware finder, which picks the newer image from a
// firmware archive in the product folder; the extracted member updates the unit through
// qvxicdv.dll, after which the unit reports the new version and the finder has nothing newer.
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/abi/qvxdbg.h"
#include "common/zk_dirs.h"
#include "driver/texts.h"
#include "ide/debugger/firmware/firmwarefinder.h"
#include "ide/debugger/firmware/fwarchiveaccess.h"
#include "platform/paths.h"
#include "tests/driver/support/endtoend.h"
#include "tests/driver/support/hexfiles.h"
#include "tests/driver/unitops/unitcall.h"
#include "tests/ide/debugger/support/firmwarefiles.h"
#include "tests/support/filetree.h"

namespace qvx {
namespace {

namespace fs = std::filesystem;
using ::testing::IsEmpty;
using ::testing::SizeIs;
using test::DriverLibrary;
using test::shortString;

std::string hexCode(std::uint8_t code)
{
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", code);
    return text;
}

// Where the simulated unit's firmware keeps its version in its flash.
constexpr std::uint32_t kVersionOffset = 0x40;

class FirmwareUpdate : public test::DriverEndToEnd {
protected:
    FirmwareUpdate() { SetInstallDirForTesting(product.dir()); }
    ~FirmwareUpdate() override
    {
        GetFWArchiveAccess().ReleaseAll();
        SetInstallDirForTesting("");
    }

    // The version text of the "ICD F/W" row, without the "QVX " that the controller drops.
    std::string unitVersion()
    {
        const auto options = driver.options();
        if (!options.result || options.count == 0)
            return {};
        const std::string &row = options.rows[0];
        EXPECT_TRUE(row.starts_with(texts::kFirmwareRowHead)) << row;
        const std::string value = row.substr(texts::kFirmwareRowHead.size());
        EXPECT_TRUE(value.starts_with("QVX ")) << row;
        return value.substr(4, value.find(';') - 4);
    }

    std::uint8_t readRevision()
    {
        std::uint8_t revision = 0;
        const auto answer = test::callExport<decltype(&DBG_READ_REVISION)>(
            driver, "DBG_READ_REVISION", &revision);
        EXPECT_TRUE(answer.result) << answer.error;
        return revision;
    }

    DriverLibrary::Answer update(const std::string &file)
    {
        return test::callExport<decltype(&DBG_UPDATE_FIRMWARE)>(
            driver, "DBG_UPDATE_FIRMWARE", shortString(file).data(),
            TDownloadProgressCallback(nullptr));
    }

    std::set<std::string> extractedFiles() const
    {
        std::set<std::string> files;
        for (const auto &entry : fs::directory_iterator(tempFolder())) {
            if (entry.path().filename().string().starts_with("icd"))
                files.insert(entry.path().string());
        }
        return files;
    }

    test::ScratchDir product;
};

TEST_F(FirmwareUpdate, AnOldUnitIsUpdatedFromTheArchivesNewerImage)
{
    useScenario("debugger 1.05 with PIC16F877A");
    const int unit = units[0];
    // Firmware 1.05 in the unit's flash, started by its bootloader on each connection.
    sim.setFirmware(unit, 0x90, 1, 5);
    sim.setStrictFlash(unit, false);
    sim.setFlashVersion(unit, kVersionOffset);
    sim.setMemory(unit, sim::Memory::UnitFlash, kVersionOffset, "\x01\x05");
    sim.setGreeting(unit, sim::GreetingKind::IcdBootloader);
    sim.setBootloader(unit, 0x60, true);
    const auto connected = connect();
    ASSERT_TRUE(connected.result) << connected.error;
    const std::string version = unitVersion();
    EXPECT_EQ(version, "1.05");
    const std::uint8_t model = readRevision() & 0xE0;
    EXPECT_EQ(model, 0x60) << "an ICDV-40";

    const std::string records = test::hexRecord(0x0000, std::string(64, '\x5A')) +
                                test::hexRecord(kVersionOffset, "\x02\x10");
    const std::string image = test::firmwareHex(
        "QVX ICDV-40 firmware", {"0x02", "0x10", hexCode(model), "0x03"}, records) +
        ";PIC18F2550\n";
    test::writeTar(product / "icdv40.fw", {{"readme.txt", "notes\n"}, {"icdv40.hex", image}});

    TFirmwareFinder &finder = GetFirmwareFinder();
    EXPECT_TRUE(finder.IsNewerFirmwareAvailable(model, 0xFFFF, version));
    const std::string newest = finder.FindNewestFirmware(model, 0xFFFF);
    EXPECT_EQ(newest, product.dir() + "icdv40.fw|icdv40.hex");
    EXPECT_EQ(finder.GetFirmwareInfo(newest).Version, "02.10");
    const std::string file = GetFWArchiveAccess().ResolveFile(newest);
    EXPECT_THAT(extractedFiles(), ::testing::ElementsAre(file)) << "extracted once";

    const auto updated = update(file);
    ASSERT_TRUE(updated.result) << updated.error;
    EXPECT_EQ(sim.memory(unit, sim::Memory::UnitFlash, kVersionOffset, 2), "\x02\x10");

    ASSERT_TRUE(connect().result);
    EXPECT_EQ(unitVersion(), "2.10");
    EXPECT_FALSE(finder.IsNewerFirmwareAvailable(model, 0xFFFF, unitVersion()));
    EXPECT_THAT(extractedFiles(), SizeIs(1));
    GetFWArchiveAccess().ReleaseAll();
    EXPECT_THAT(extractedFiles(), IsEmpty());
}

} // namespace
} // namespace qvx
