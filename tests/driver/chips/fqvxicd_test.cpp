// The unit's own firmware as a programmable target, against the simulated unit whose flash
// behaves as flash: blocks erase in 64 bytes and a write without an erase only clears bits.
#include "driver/chips/fqvxicd.h"

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/abi/shortstring.h"
#include "driver/runtime/icdexceptions.h"
#include "tests/driver/support/hexfiles.h"
#include "tests/driver/support/linksim.h"
#include "tests/support/scratch.h"

namespace qvx {
namespace {

using namespace std::string_literals;
using sim::History;
using sim::Memory;

// The bootloader's own flash below the image: it must survive every update.
constexpr std::uint32_t kBootloaderBytes = 0x800;

// The term i * 7 repeats after 256 bytes, so i / 251 adds a slow drift that keeps data displaced
// by 256 bytes from matching. With seed 3, byte 0 is 3 and byte 256 is (3 + 1792 + 1) & 0xFF = 4.
std::string pattern(std::size_t count, int seed)
{
    std::string bytes;
    for (std::size_t i = 0; i < count; ++i)
        bytes += static_cast<char>((seed + i * 7 + i / 251) & 0xFF);
    return bytes;
}

// Records of 16 bytes, as assemblers write them.
std::string records(std::uint32_t address, const std::string &data)
{
    std::string text;
    // The last record is shorter when the data is no multiple of 16, because substr stops at the
    // end: 100 bytes give six records of 16 and one of 4.
    for (std::size_t i = 0; i < data.size(); i += 16)
        text += test::hexRecord(address + static_cast<std::uint32_t>(i), data.substr(i, 16));
    return text;
}

// The payload of an erase as the unit's trace shows it.
std::string erasePayload(std::uint32_t address, std::uint32_t count)
{
    // Four pairs of hex digits, three spaces and the terminator take 12 bytes. The address goes
    // low byte first, so 0x800 with count 2 reads "00 08 00 02". The count is not masked and must
    // stay within 255 to keep its two digits.
    char text[16];
    std::snprintf(text, sizeof text, "%02X %02X %02X %02X", address & 0xFF, address >> 8 & 0xFF,
                  address >> 16 & 0xFF, count);
    return text;
}

struct ProgressCall {
    int percent;
    bool canCancel;
    std::string caption;
};
// Global because recordProgress is a plain function handed to Download and has no object to write
// to.
std::vector<ProgressCall> g_progress;
// With -1 no call is ever stopped, since the index compared with it starts at 0.
int g_cancelAt = -1; // the call (from 0) that answers "stop"

std::uint8_t recordProgress(std::int32_t percent, std::int32_t canCancel, const std::uint8_t *text)
{
    // The call is stored before the answer is worked out, so size() - 1 is the index of this very
    // call and a stopped call is still on record. The answer 0 stops, 1 goes on.
    g_progress.push_back({percent, canCancel != 0, ReadShortString(text)});
    return static_cast<int>(g_progress.size()) - 1 == g_cancelAt ? 0 : 1;
}

class FirmwareUpdate : public test::LinkOverSim {
protected:
    // The recorded calls and the cancel index outlive a test, so each test has to start by
    // resetting them.
    FirmwareUpdate()
    {
        g_progress.clear();
        g_cancelAt = -1;
    }
    // A unit met in its debugger bootloader; its flash holds a bootloader and old firmware.
    void inBootloader(bool wordAddressed)
    {
        sim.setStrictFlash(unit, wordAddressed);
        sim.setGreeting(unit, sim::GreetingKind::IcdBootloader);
        // The driver's state is set directly, as no detection runs in these tests. It has to agree
        // with the greeting given to the simulated unit.
        driver.state.IcdBootSeen = true;
        driver.state.IcdType = kIcdDebugger;
        sim.setMemory(unit, Memory::UnitFlash, 0, bootloader);
        // Old firmware is all zeros on purpose. A write without an erase can only clear bits, so a
        // block whose erase was missed stays zero and the comparison with the image fails.
        sim.setMemory(unit, Memory::UnitFlash, kBootloaderBytes, std::string(0x8000, '\x00'));
    }
    // Returns the loader's error text, so an empty string means the file was loaded. The comment
    // the loader hands back is dropped.
    std::string load(const char *name, const std::string &text)
    {
        std::string comment;
        std::string error;
        firmware.LoadHexFile(test::writeHexFile(scratch.path(), name, text), comment, error);
        return error;
    }
    void download()
    {
        firmware.Download(recordProgress, true, true, 0, 50, 50, 100, false);
    }

    // Kept beside the simulated flash so that a test can compare the unit's first 0x800 bytes with
    // it after an update.
    const std::string bootloader = pattern(kBootloaderBytes, 3);
    test::ScratchDir scratch;
    TFQVXICD firmware;
};

TEST(IcdEraseRuns, TouchedBlocksOnlyRunByRunInCallsOfAtMost255)
{
    // A run starts at the erase block holding its first byte: 0x830 to 0x84F touches the blocks at
    // 0x800 and 0x840, hence {0x800, 2}. A count of 255 covers 255 * 64 = 16320 bytes, and 600
    // blocks split into 255 + 255 + 90. With two bytes per address an erase block spans 32
    // addresses, so 128 bytes at 0x800 are 64 words and two blocks.
    const struct {
        const char *name;
        BlockList blocks;
        std::uint32_t unitBytes;
        std::vector<IcdErase> erases;
    } rows[] = {
        {"one unaligned block over two erase blocks", {{0x830, std::string(0x20, 'x')}}, 1,
         {{0x800, 2}}},
        {"a gap between runs", {{0x800, std::string(64, 'x')}, {0x900, std::string(1, 'x')}}, 1,
         {{0x800, 1}, {0x900, 1}}},
        {"256 blocks", {{0, std::string(256 * 64, 'x')}}, 1, {{0, 255}, {255 * 64, 1}}},
        {"600 blocks", {{0x40, std::string(600 * 64, 'x')}}, 1,
         {{0x40, 255}, {0x40 + 255 * 64, 255}, {0x40 + 510 * 64, 90}}},
        {"word addresses", {{0x800, std::string(128, 'x')}, {0x2000, std::string(2, 'x')}}, 2,
         {{0x800, 2}, {0x2000, 1}}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(IcdEraseRuns(row.blocks, row.unitBytes), row.erases);
    }
}

TEST_F(FirmwareUpdate, APic18LayoutImageIsErasedWrittenAndVerifiedInTheBootloader)
{
    inBootloader(false);
    firmware.SetPic18Firmware(true);
    // 300 blocks are more than one erase call can count, which forces a second call for the
    // remaining 45 at 0x800 + 16320.
    const std::string image = pattern(300 * 64, 11);
    // The record at 0x300000 must load without an error and yet cause no erase, as the payloads
    // below cover only the image.
    ASSERT_EQ(load("icd18.hex", records(kBootloaderBytes, image) +
                                    test::hexRecord(0x300000, "\x12\x34"s)),
              "");
    download();

    EXPECT_EQ(commandPayloads("3A"),
              (std::vector<std::string>{erasePayload(kBootloaderBytes, 255),
                                        erasePayload(kBootloaderBytes + 16320, 45)}));
    // One entry for each write: 300 blocks of 64 bytes, each sent with a three-byte address.
    EXPECT_EQ(sim.history(unit, History::FlashAddressWidths), std::string(300, '\x03'));
    EXPECT_EQ(commandPayloads("34").size(), 300u) << "every block read back";
    EXPECT_EQ(sim.memory(unit, Memory::UnitFlash, kBootloaderBytes, image.size()), image);
    EXPECT_EQ(sim.memory(unit, Memory::UnitFlash, 0, kBootloaderBytes), bootloader);
    EXPECT_EQ(sim.executed(unit, 0x31) + sim.executed(unit, 0x33), 0)
        << "no reload while a bootloader runs";
    ASSERT_FALSE(g_progress.empty());
    EXPECT_EQ(g_progress.front().caption, "Update Firmware");
    EXPECT_EQ(g_progress.back().caption, "Verify Firmware: icd18.hex");
    EXPECT_EQ(g_progress.back().percent, 100);
}

TEST_F(FirmwareUpdate, ASparseImageErasesOnlyTheBlocksItWrites)
{
    inBootloader(false);
    firmware.SetPic18Firmware(true);
    // 100 bytes from 0x800 end at 0x863 and so touch two erase blocks, while the 32 bytes at
    // 0x6000 touch one. The block at 0x880 would read 0xFF if the gap were erased too.
    const std::string code = pattern(100, 5);
    const std::string table = pattern(32, 9);
    ASSERT_EQ(load("sparse.hex", records(0x800, code) + records(0x6000, table)), "");
    download();

    EXPECT_EQ(commandPayloads("3A"),
              (std::vector<std::string>{erasePayload(0x800, 2), erasePayload(0x6000, 1)}));
    EXPECT_EQ(sim.memory(unit, Memory::UnitFlash, 0x800, code.size()), code);
    EXPECT_EQ(sim.memory(unit, Memory::UnitFlash, 0x6000, table.size()), table);
    EXPECT_EQ(sim.memory(unit, Memory::UnitFlash, 0x880, 64), std::string(64, '\x00'))
        << "the block between stays as it was";
    EXPECT_EQ(sim.memory(unit, Memory::UnitFlash, 0, kBootloaderBytes), bootloader);
}

TEST_F(FirmwareUpdate, APic16LayoutImageIsErasedAndWrittenInWordAddresses)
{
    // SetPic18Firmware is not called here, so the model works in its initial layout, which has to
    // match the word-addressed flash chosen for the unit.
    inBootloader(true);
    const std::string image = pattern(160, 21); // words 0x800-0x84F: three erase blocks
    // File addresses count bytes and the unit's count words: 0x1000 in the file is word 0x800, and
    // 0x400E is word 0x2007. The 160 bytes are 80 words, or two and a half erase blocks of 32
    // words.
    ASSERT_EQ(load("icd16.hex", records(0x1000, image) + test::hexRecord(0x400E, "\xFF\x3F"s) +
                                    test::hexRecord(0x4200, "\x01\x02"s)),
              "");
    ASSERT_EQ(firmware.ProgramSize(), 160) << "the configuration word and beyond are dropped";
    download();

    EXPECT_EQ(commandPayloads("3A"), (std::vector<std::string>{erasePayload(0x800, 3)}));
    EXPECT_EQ(sim.memory(unit, Memory::UnitFlash, 0x1000, image.size()), image);
    EXPECT_EQ(sim.memory(unit, Memory::UnitFlash, 0x10A0, 32), std::string(32, '\xFF'))
        << "the rest of the last erased block";
    // The third erased block ends at 0x10BF, so the bytes from 0x10C0 must still hold the old
    // zeros.
    EXPECT_EQ(sim.memory(unit, Memory::UnitFlash, 0x10C0, 64), std::string(64, '\x00'));
}

TEST_F(FirmwareUpdate, AByteTheUnitDoesNotStoreFailsTheUpdate)
{
    inBootloader(false);
    firmware.SetPic18Firmware(true);
    // The image holds 0xE4 at 0x845, (1 + 69 * 7) & 0xFF, so a byte stuck at zero is sure to
    // differ. The error names 840, the start of the 64-byte block holding it, and not the byte
    // itself.
    sim.stickFlashByte(unit, 0x845, 0x00);
    ASSERT_EQ(load("icd18.hex", records(kBootloaderBytes, pattern(256, 1))), "");
    EXPECT_EQ(test::failure<EICDMemoryVerifyFailed>([&] { download(); }),
              "The firmware did not verify at address 840");
}

TEST_F(FirmwareUpdate, AVerifyCancelledFromTheProgressFails)
{
    inBootloader(false);
    firmware.SetPic18Firmware(true);
    ASSERT_EQ(load("icd18.hex", records(kBootloaderBytes, pattern(256, 1))), "");
    g_cancelAt = 6; // the start, four blocks written, then the second block verified
    EXPECT_EQ(test::failure<EICDMemoryVerifyFailed>([&] { download(); }), "Canceled by the user");
    // Seven calls are indexes 0 to 6, so nothing more is reported once the stop has been answered.
    ASSERT_EQ(g_progress.size(), 7u);
    EXPECT_EQ(g_progress.back().caption, "Verify Firmware: icd18.hex");
    EXPECT_TRUE(g_progress.back().canCancel);
}

TEST_F(FirmwareUpdate, WithoutABootloaderTheUnitReloadsItsFirmware)
{
    // Neither the bootloader greeting nor IcdBootSeen is set, and that is what sends the download
    // down the other path.
    sim.setStrictFlash(unit, false);
    driver.state.IcdType = kIcdDebugger;
    firmware.SetPic18Firmware(true);
    const std::string image = pattern(200, 4);
    ASSERT_EQ(load("icd18.hex", records(0x1000, image)), "");
    download();

    // These are the two commands that must not run under a bootloader; here each runs exactly
    // once.
    EXPECT_EQ(sim.executed(unit, 0x31), 1);
    EXPECT_EQ(sim.executed(unit, 0x33), 1);
    EXPECT_TRUE(commandPayloads("3A").empty());
    EXPECT_TRUE(commandPayloads("34").empty()) << "no verify without a bootloader";
    // 200 bytes take four writes of up to 64 bytes, sent with two-byte addresses here and not the
    // three-byte ones used under the bootloader.
    EXPECT_EQ(sim.history(unit, History::FlashAddressWidths), std::string(4, '\x02'));
    EXPECT_EQ(sim.memory(unit, Memory::UnitFlash, 0x1000, image.size()), image);
}

} // namespace
} // namespace qvx
