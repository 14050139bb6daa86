// The MC firmware targets: the unit's own firmware written over the MC protocol with its
// switch code last, and a target programmed through an MC unit, against the simulated unit's
// MC firmware.
#include "driver/chips/fmcicd.h"
#include "driver/chips/fmctarget.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "driver/mc/mcprotocol.h"
#include "testing/ftd2xx/control/mcsim.h"
#include "tests/driver/support/hexfiles.h"
#include "tests/driver/support/linksim.h"
#include "tests/support/buildpaths.h"
#include "tests/support/scratch.h"

namespace qvx {
namespace {

using sim::McMemoryKind;
using Words = std::vector<std::optional<std::uint16_t>>;

// count words from a word address as the file holds them; none where it holds nothing.
Words fileWords(const std::map<std::uint32_t, std::uint8_t> &bytes, std::uint32_t word,
                std::uint32_t count)
{
    // A HEX file is addressed in bytes, so word w sits at bytes 2w and 2w+1 with the low byte
    // first: word 0x800 comes from bytes 0x1000 and 0x1001. A word with just one of its bytes in
    // the file counts as absent.
    Words words;
    for (std::uint32_t i = 0; i < count; ++i) {
        const auto low = bytes.find((word + i) * 2);
        const auto high = bytes.find((word + i) * 2 + 1);
        if (low == bytes.end() || high == bytes.end())
            words.push_back(std::nullopt);
        else
            words.push_back(static_cast<std::uint16_t>(low->second | high->second << 8));
    }
    return words;
}

// Builds count words, low byte first and 0x101 apart, so both bytes change from word to word and a
// shifted or swapped write shows: 0x2801 with count 8 gives 0x2801, 0x2902 and so on up to 0x2F08.
// The mask keeps the words within 14 bits.
std::string wordBytes(std::uint16_t first, int count)
{
    std::string bytes;
    for (int i = 0; i < count; ++i) {
        const auto word = static_cast<std::uint16_t>((first + 0x101 * i) & 0x3FFF);
        bytes += static_cast<char>(word & 0xFF);
        bytes += static_cast<char>(word >> 8);
    }
    return bytes;
}

// Puts the simulated unit into its MC firmware instead of the link protocol before a test body
// runs. The tests then call the driver and judge it by the memory and the command words that mc
// holds.
class McTargets : public test::LinkOverSim {
protected:
    McTargets()
    {
        sim.setLink(unit, false);
        mc.setMc(unit, true);
    }
    // Picks the command words whose top three bits are 010 and strips those bits, so 0x4A00 gives
    // 0x0A00. The order of sending is kept, which the check that the switch code goes last depends
    // on.
    std::vector<std::uint16_t> icdAddresses()
    {
        std::vector<std::uint16_t> found;
        for (const std::uint16_t word : mc.commands(unit))
            if ((word & 0xE000) == 0x4000)
                found.push_back(word & 0x1FFF);
        return found;
    }

    test::ScratchDir scratch;
    sim::McSim mc{sim};
};

TEST_F(McTargets, TheUnitsFirmwareGoesInWithTheSwitchCodeLastAndIsClosedAfterTheWaits)
{
    // The program records start at words 0, 0x800, 0x900 and 0xA00. The switch range starts at
    // 0x800 and is 0x1F0 words long, so it ends at 0x9F0 and the record at 0xA00 has to overtake
    // the two inside it.
    const std::string text = "; SWITCH_CODE_START = 0x0800\n; SWITCH_CODE_LENGTH = 0x1F0\n" +
                             test::hexRecord(0x0000, wordBytes(0x2801, 8)) +
                             test::hexRecord(0x1000, wordBytes(0x3005, 4)) +
                             test::hexRecord(0x1200, wordBytes(0x0100, 4)) +
                             test::hexRecord(0x1400, wordBytes(0x1111, 4)) +
                             test::hexRecord(0x400E, wordBytes(0x3F72, 1));
    const std::string path = test::writeHexFile(scratch.path(), "booload.hex", text);
    TFMCICD firmware;
    std::string comment;
    std::string error;
    firmware.LoadHexFile(path, comment, error);
    ASSERT_EQ(error, "");
    EXPECT_EQ(firmware.SwitchStart, 0x800u);
    EXPECT_EQ(firmware.SwitchLength, 0x1F0u);

    SyncMcBaud(19200);
    InitMcIcd(500);
    firmware.Download(nullptr, false, false, 0, 100, 0, 100, false);

    EXPECT_EQ(icdAddresses(), (std::vector<std::uint16_t>{0x0000, 0x0A00, 0x0800, 0x0900}))
        << "the switch code range 0x800-0x9F0 last";
    EXPECT_EQ(mc.read(unit, McMemoryKind::Flash, 0x800, 4),
              fileWords(test::hexBytes(path), 0x800, 4));
    EXPECT_EQ(mc.read(unit, McMemoryKind::Flash, 0, 8), fileWords(test::hexBytes(path), 0, 8));
    // The file's record at byte 0x400E is word 0x2007, and the download leaves it out of the
    // flash.
    EXPECT_EQ(mc.read(unit, McMemoryKind::Flash, 0x2007, 1), Words{std::nullopt});
    EXPECT_EQ(mc.commands(unit).back(), 0x6308);
    // The record at word 0x900 goes out last and holds 0x0100, 0x0201, 0x0302 and 0x0403, so the
    // answer to 0x0403 marks the end of writing.
    const std::vector<long> writes = tracedAt("$0403 answered"); // the last word written
    const std::vector<long> closes = tracedAt("$6308 answered");
    ASSERT_FALSE(writes.empty());
    ASSERT_FALSE(closes.empty());
    EXPECT_GE(closes.back() - writes.back(), 1000) << "the close follows a 1 s wait";
    EXPECT_EQ(mc.protocolErrors(unit), "");
}

TEST_F(McTargets, ADownloadThroughAnMcUnitLeavesTheTargetWordsOfTheFile)
{
    const std::string path = std::string(QVX_DRIVER_FIXTURES) + "/t16.hex";
    bool debugMode = true;
    std::string error;
    ASSERT_TRUE(DownloadMc(path, debugMode, nullptr, error)) << error;
    EXPECT_FALSE(debugMode);

    const auto bytes = test::hexBytes(path);
    ASSERT_TRUE(bytes.contains(0x400E)) << "the file has a configuration word";
    // The map is ordered by address, so the last assignment below 0x4000 leaves the highest
    // program word.
    std::uint32_t lastWord = 0;
    for (const auto &[address, value] : bytes)
        if (address < 0x4000)
            lastWord = address / 2;
    EXPECT_EQ(mc.read(unit, McMemoryKind::Program, 0, lastWord + 1),
              fileWords(bytes, 0, lastWord + 1));
    EXPECT_EQ(mc.read(unit, McMemoryKind::Program, 0x2007, 1), Words{std::nullopt});
    // A configuration word of 0x3F72, for instance, would appear as 0xBF72 among the commands.
    for (const std::uint16_t word : mc.commands(unit))
        EXPECT_NE(word, 0x8000 + (bytes.at(0x400E) | bytes.at(0x400F) << 8))
            << "nothing is sent for the configuration word";
}

TEST_F(McTargets, ARecordLongerThanAWriteBlockLandsAtItsWords)
{
    const std::string words = wordBytes(0x0201, 48); // 96 bytes from word 0x100
    const std::string path =
        test::writeHexFile(scratch.path(), "long.hex", test::hexRecord(0x200, words));
    bool debugMode = true;
    std::string error;
    ASSERT_TRUE(DownloadMc(path, debugMode, nullptr, error)) << error;
    EXPECT_EQ(mc.read(unit, McMemoryKind::Program, 0x100, 48),
              fileWords(test::hexBytes(path), 0x100, 48));
    // 48 words from 0x100 end at 0x12F, so a write that ran on past the record would show at
    // 0x130.
    EXPECT_EQ(mc.read(unit, McMemoryKind::Program, 0x130, 1), Words{std::nullopt});
}

} // namespace
} // namespace qvx
