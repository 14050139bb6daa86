// Programming the simulated unit's target through qvxicdv.dll loaded by path: downloads from
// HEX and COFF files with their progress, verify and its report, reading back into a HEX file,
// the texts of a download that finds no target, erasing, the mode setters and calibration.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "testing/ftd2xx/control/mcsim.h"
#include "testing/hexgen/hexgen.h"
#include "tests/driver/support/endtoend.h"
#include "tests/driver/support/hexfiles.h"
#include "tests/support/buildpaths.h"
#include "tests/support/filetree.h"

namespace qvx {
namespace {

using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::StartsWith;
using sim::Memory;
using test::fromShortString;
using test::shortString;

const std::string kFixtures = std::string(QVX_DRIVER_FIXTURES) + "/";

struct ProgressEvent {
    std::int32_t percent;
    std::string text;
};
// The progress callback is a plain function without a context argument, so what it records and
// when it cancels have to live in globals.
std::vector<ProgressEvent> g_progress;
int g_cancelAfter = -1; // the call that answers "stop"; -1: never

// The event is stored before the count is tested. With g_cancelAfter at 1 the first call sees a
// size of 1 and answers 1, the second sees 2 and answers 0. The list is not emptied by a cancel,
// so later calls keep answering 0 until a test clears it.
std::uint8_t recordingProgress(std::int32_t percent, std::int32_t, const std::uint8_t *text)
{
    g_progress.push_back({percent, fromShortString(text)});
    return g_cancelAfter >= 0 && static_cast<int>(g_progress.size()) > g_cancelAfter ? 0 : 1;
}

// The percentages reported under a caption, in order.
std::vector<std::int32_t> percentsOf(std::string_view caption)
{
    std::vector<std::int32_t> found;
    for (const ProgressEvent &event : g_progress)
        if (event.text == caption)
            found.push_back(event.percent);
    return found;
}

// Low byte first, as the HEX files and the simulated memory hold a word: 0x3FFF becomes FF 3F.
std::string wordBytes(std::uint16_t value)
{
    return {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
}

// Fixture for the tests that program a chip. download() and verify() both report through
// recordingProgress, so a test that wants the events of one command alone clears g_progress before
// it.
class Programming : public test::DriverEndToEnd {
protected:
    Programming()
    {
        // The globals outlive a test, so each one starts with an empty list and no cancel pending.
        g_progress.clear();
        g_cancelAfter = -1;
    }

    struct Download {
        bool result;
        std::uint8_t debugMode;
        std::string error;
    };

    // debugMode is the caller's wish on the way in. The export overwrites the local copy, and the
    // returned value tells whether the chip was really programmed for debugging.
    Download download(const std::string &file, std::uint8_t debugMode = 0)
    {
        const auto call = driver.bind<decltype(&DBG_DOWNLOAD_TO_TARGET)>("DBG_DOWNLOAD_TO_TARGET");
        auto err = shortString("untouched");
        const bool result =
            call(shortString(file).data(), &debugMode, recordingProgress, err.data(), 255) != 0;
        return {result, debugMode, fromShortString(err)};
    }

    // Passes the arguments and then the error buffer with its size. Exports that take something
    // after these, such as DBG_DOWNLOAD_TO_TARGET1 and DBG_CALIBRATE_TARGET, or that take no size,
    // such as DBG_GET_VERIFICATION_RESULTS, are bound directly instead.
    template <class Function, class... Args>
    test::DriverLibrary::Answer call(const char *name, Args... args)
    {
        auto err = shortString("untouched");
        const bool result = driver.bind<Function>(name)(args..., err.data(), 255) != 0;
        return {result, fromShortString(err)};
    }

    // A true result means the comparison ran to its end, not that the chip matched. Differences go
    // into the report, so a test for a match must also see results() give 0. A file that cannot be
    // loaded and a cancel do give false.
    test::DriverLibrary::Answer verify(const std::string &file)
    {
        return call<decltype(&DBG_VERIFY_HEX_FILE)>("DBG_VERIFY_HEX_FILE",
                                                   shortString(file).data(),
                                                   &recordingProgress);
    }

    // DBG_GET_VERIFICATION_RESULTS: the sizing call's Needed, then the copied text.
    std::pair<std::int32_t, std::string> results()
    {
        const auto get =
            driver.bind<decltype(&DBG_GET_VERIFICATION_RESULTS)>("DBG_GET_VERIFICATION_RESULTS");
        std::int32_t needed = -1;
        auto err = shortString("");
        EXPECT_TRUE(get(nullptr, 0, &needed, err.data()));
        // Holds at least one byte, so the copying call gets a real pointer even when there is
        // nothing to report; a null pointer is what the sizing call passes.
        std::vector<std::uint8_t> buffer(static_cast<std::size_t>(std::max(needed, 1)), 0xEE);
        std::int32_t again = -1;
        EXPECT_TRUE(get(buffer.data(), needed, &again, err.data())) << fromShortString(err);
        EXPECT_EQ(again, needed);
        // A size above 0 counts the closing zero byte, so a text of 40 characters needs 41. With
        // nothing to report the size is 0, not 1. The copy empties the report, so a second
        // results() after one verify gives 0.
        const std::string text =
            needed > 0 ? std::string(reinterpret_cast<const char *>(buffer.data()), needed - 1)
                       : std::string();
        if (needed > 0) {
            EXPECT_EQ(buffer[static_cast<std::size_t>(needed - 1)], 0) << "a closing zero byte";
        }
        return {needed, text};
    }

    void connectTo(std::string_view scenarioName)
    {
        useScenario(scenarioName);
        ASSERT_TRUE(connect().result);
    }

    // The unit's program memory as file bytes over words [0, words).
    std::string programBytes(std::uint32_t words)
    {
        // The simulator takes the address in the chip's own unit but the length in bytes. For
        // these 14-bit chips a word is two bytes, so 8192 words are 16384 bytes.
        return sim.memory(units[0], Memory::Program, 0, words * 2);
    }

    // Counts the erases the unit has received so far. A test that has already downloaded compares
    // two readings instead of expecting 0.
    int erasesSent()
    {
        return static_cast<int>(sim.history(units[0], sim::History::EraseKinds).size());
    }
};

TEST_F(Programming, AHexFileIsWrittenVerifiedAndReadBack)
{
    connectTo("debugger 1.05 with PIC16F877A");
    const int unit = units[0];
    const auto hex = test::hexBytes(kFixtures + "t16.hex");
    // Drops what the connect left in the trace, so the search further down sees only the
    // download's packets.
    sim.clearTrace();

    const Download done = download(kFixtures + "t16.hex");
    ASSERT_TRUE(done.result) << done.error;
    EXPECT_EQ(done.debugMode, 0);

    // Program memory: the file's words, erased words elsewhere.
    std::string expected;
    // A HEX file addresses bytes, so word 3 stands at 6 and 7. A word the file leaves out is
    // expected as 0x3FFF, all 14 bits set, which also shows that the download erased what it did
    // not write.
    for (std::uint32_t word = 0; word < 8192; ++word)
        expected += hex.count(word * 2) ? test::fileRange(hex, word * 2, 2) : wordBytes(0x3FFF);
    EXPECT_EQ(programBytes(8192), expected);
    // The literal is split after \x00 because the compiler would otherwise read the A and B as
    // more hex digits of the escape. The explicit length keeps the zero byte inside the string.
    EXPECT_EQ(sim.memory(unit, Memory::DataEeprom, 0, 4), std::string("\x12\x00" "AB", 4));
    // The model keeps the bits the database's RESERVED entry names: all 14 of the word, as the
    // file gives them. Its record asks for no forced debug fuse.
    const std::string config = test::fileRange(hex, 0x400E, 2);
    EXPECT_EQ(sim.memory(unit, Memory::Program, 0x2007, 2), config);
    // The last programming command the unit ran switched the voltage off.
    std::string lastProgramming;
    // Each matching line replaces the one before, so the last packet whose number starts with 4
    // remains.
    std::istringstream trace(sim.trace());
    for (std::string line; std::getline(trace, line);)
        if (line.find("link executes packet 4") != std::string::npos)
            lastProgramming = line.substr(line.find("packet 4"));
    EXPECT_EQ(lastProgramming, "packet 47");

    const auto writes = percentsOf("Write Data: t16.hex");
    const auto verifies = percentsOf("Verify Data: t16.hex");
    ASSERT_FALSE(writes.empty());
    ASSERT_FALSE(verifies.empty());
    EXPECT_TRUE(std::is_sorted(writes.begin(), writes.end()));
    EXPECT_TRUE(std::is_sorted(verifies.begin(), verifies.end()));
    EXPECT_EQ(writes.front(), 0);
    EXPECT_EQ(writes.back(), 100);
    EXPECT_EQ(verifies.front(), 0);
    EXPECT_EQ(verifies.back(), 100);
    // No write may be reported once verifying has begun: the whole chip is written first and
    // compared afterwards.
    const auto firstVerify = std::find_if(g_progress.begin(), g_progress.end(), [](auto &e) {
        return e.text.starts_with("Verify");
    });
    EXPECT_TRUE(std::none_of(firstVerify, g_progress.end(),
                             [](auto &e) { return e.text.starts_with("Write"); }));

    // The verify leaves the configuration out.
    const auto burn = [&](std::uint8_t mode) {
        return call<decltype(&DBG_SET_BURN_MODE)>("DBG_SET_BURN_MODE", mode).result;
    };
    // Without the configuration in the comparison, the one word changed below is the only
    // difference the report can list.
    ASSERT_TRUE(burn(3));

    // One word changed in the unit: the verify finds it and the report says so once.
    sim.setMemory(unit, Memory::Program, 3, wordBytes(0x1234));
    ASSERT_TRUE(verify(kFixtures + "t16.hex").result);
    const auto [needed, text] = results();
    EXPECT_EQ(needed, static_cast<std::int32_t>(text.size() + 1));
    EXPECT_THAT(text, HasSubstr("1234"));
    EXPECT_THAT(text, EndsWith("\r\n\r\n")) << "the two separator lines";
    // One newline ends the single report line and two more make the separator, hence 3. A second
    // difference would raise the count.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3) << text;
    EXPECT_EQ(results().first, 0) << "the copy cleared the results";

    // Read back: the words as the unit holds them, and the chip's name at the end.
    ASSERT_TRUE(burn(7));
    // Burn mode 7 has just brought the configuration back in, which the comparison at 0x400E below
    // depends on.
    const std::string back = (work / "back.hex").string();
    ASSERT_TRUE(call<decltype(&DBG_UPLOAD_FROM_TARGET)>("DBG_UPLOAD_FROM_TARGET",
                                                        shortString(back).data(),
                                                        &recordingProgress)
                    .result);
    const auto read = test::hexBytes(back);
    std::string readProgram;
    for (std::uint32_t word = 0; word < 8192; ++word)
        readProgram += test::fileRange(read, word * 2, 2);
    std::string changed = expected;
    // Word 3 starts at byte 6, so the expected image differs from the file in just the two bytes
    // set in the unit.
    changed.replace(6, 2, wordBytes(0x1234));
    EXPECT_EQ(readProgram, changed);
    // In the HEX file each EEPROM byte takes a whole word with a zero high byte. The four bytes 12
    // 00 41 42 therefore come back as eight, from 0x4200, which is twice the word address 0x2100.
    EXPECT_EQ(test::fileRange(read, 0x4200, 8), std::string("\x12\x00\x00\x00" "A\x00" "B\x00", 8));
    EXPECT_EQ(test::fileRange(read, 0x400E, 2), sim.memory(unit, Memory::Program, 0x2007, 2));
    EXPECT_THAT(test::readFile(back), EndsWith(";PIC16F877A"));
}

// gpasm's programs of both families (the PIC18F4520's with all 14 configuration bytes) are
// written, verify clean and read back with every byte of the file as the file gives it.
TEST_F(Programming, AGpasmProgramOfEachFamilyIsWrittenVerifiedAndReadBackByteForByte)
{
    const struct {
        const char *file;
        const char *scenario;
    } rows[] = {
        {"t16.hex", "debugger 1.05 with PIC16F877A"},
        {"t18.hex", "debugger 1.05 with PIC18F4520"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.file);
        connectTo(row.scenario);
        const std::string file = kFixtures + row.file;
        const Download done = download(file);
        ASSERT_TRUE(done.result) << done.error;
        const auto verified = verify(file);
        ASSERT_TRUE(verified.result) << verified.error;
        // Needed beside the verify's own result, which is true even when bytes differ.
        EXPECT_EQ(results().first, 0) << "the unit holds the file";
        const std::string back = (work / "back.hex").string();
        ASSERT_TRUE(call<decltype(&DBG_UPLOAD_FROM_TARGET)>("DBG_UPLOAD_FROM_TARGET",
                                                            shortString(back).data(),
                                                            &recordingProgress)
                        .result);
        const auto written = test::hexBytes(file);
        EXPECT_EQ(test::bytesWhere(test::hexBytes(back), written),
                  test::bytesWhere(written, written));
    }
}

// The PIC18 program over earlier flash contents of every kind, half of them with bytes at
// 0x2006 that form a PIC12/16 id: every download writes the file exactly. The seed moves with
// --gtest_random_seed, so runs with several seeds cover more contents.
TEST_F(Programming, APic18ProgramIsWrittenExactlyOverAnyEarlierFlash)
{
    const auto hex = test::hexBytes(kFixtures + "t18.hex");
    // The sequence depends only on the seed, so a failing run can be repeated by passing the same
    // --gtest_random_seed.
    std::mt19937 random(105u + static_cast<unsigned>(GTEST_FLAG_GET(random_seed)));
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        connectTo("debugger 1.05 with PIC18F4520");
        // 0x8000 bytes is the whole 32 KB flash of the PIC18F4520.
        std::string flash(0x8000, '\0');
        for (char &byte : flash)
            byte = static_cast<char>(random());
        // Even rounds plant the id, odd rounds keep the random bytes, so ten of the twenty rounds
        // test each case.
        if (round % 2 == 0)
            flash.replace(0x2006, 2, std::string("\x20\x0E", 2));
        sim.setMemory(units[0], Memory::Program, 0, flash);
        const Download done = download(kFixtures + "t18.hex");
        ASSERT_TRUE(done.result) << done.error;
        std::string expected, got;
        // Walks the file's own addresses and builds both strings in the same order. The file
        // places the EEPROM at 0xF00000, so 0xF00001 is read from EEPROM address 1; everything
        // else, the configuration included, is read as program memory.
        for (const auto &[address, byte] : hex) {
            expected += static_cast<char>(byte);
            got += address >= 0xF00000
                       ? sim.memory(units[0], Memory::DataEeprom, address - 0xF00000, 1)
                       : sim.memory(units[0], Memory::Program, address, 1);
        }
        ASSERT_EQ(got, expected);
    }
}

// A file with data where the chip has no memory (a PIC18 program on a PIC16F877A) fails the
// load before anything reaches the chip, naming the first such address.
TEST_F(Programming, DataNoMemoryOfTheChipHoldsFailsTheLoadWithItsAddress)
{
    connectTo("debugger 1.05 with PIC16F877A");
    const std::string before = programBytes(8192);
    const Download done = download(kFixtures + "t18.hex");
    EXPECT_FALSE(done.result);
    EXPECT_EQ(done.error,
              "The file has data at address 0x300001, outside every memory of the PIC16F877A");
    EXPECT_EQ(programBytes(8192), before);
    EXPECT_EQ(erasesSent(), 0);
    // Unlike a mismatch, a file that does not fit the chip makes the verify itself fail.
    EXPECT_FALSE(verify(kFixtures + "t18.hex").result) << "nor does a verify pass";
}

// DBG_DOWNLOAD_TO_TARGET1 erases first only when asked (the chip unprotected).
TEST_F(Programming, TheDownloadWithTheEraseChoiceErasesOnlyWhenAsked)
{
    connectTo("debugger 1.05 with PIC16F877A");
    ASSERT_TRUE(download(kFixtures + "t16.hex").result);
    // Binds the export itself because the erase choice comes after the error buffer's size.
    const auto download1 = [&](std::uint8_t eraseFirst) {
        const auto call = driver.bind<decltype(&DBG_DOWNLOAD_TO_TARGET1)>(
            "DBG_DOWNLOAD_TO_TARGET1");
        std::uint8_t debugMode = 0;
        auto err = shortString("untouched");
        const bool done = call(shortString(kFixtures + "t16.hex").data(), &debugMode,
                               recordingProgress, err.data(), 255, eraseFirst) != 0;
        EXPECT_TRUE(done) << fromShortString(err);
    };
    // Read after the first download, so that any erase it caused is not counted against the two
    // calls below.
    const int erases = erasesSent();
    download1(0);
    EXPECT_EQ(erasesSent(), erases);
    download1(1);
    EXPECT_GT(erasesSent(), erases);
    ASSERT_TRUE(verify(kFixtures + "t16.hex").result);
    EXPECT_EQ(results().first, 0);
}

TEST_F(Programming, TheCoffFileProgramsWhatItsHexFileDoes)
{
    connectTo("debugger 1.05 with PIC16F877A");
    ASSERT_TRUE(download(kFixtures + "t16.hex").result);
    const std::string fromHex = programBytes(8192);
    const std::string eepromFromHex = sim.memory(units[0], Memory::DataEeprom, 0, 16);
    const std::string configFromHex = sim.memory(units[0], Memory::Program, 0x2007, 2);
    // Blanks the first eight words to zero, so the comparison passes only if the COFF download
    // writes them again. The three copies above have to be taken before this.
    sim.setMemory(units[0], Memory::Program, 0, std::string(16, '\0'));

    const Download coff = download(kFixtures + "t16.cof");
    ASSERT_TRUE(coff.result) << coff.error;
    EXPECT_EQ(programBytes(8192), fromHex);
    EXPECT_EQ(sim.memory(units[0], Memory::DataEeprom, 0, 16), eepromFromHex);
    EXPECT_EQ(percentsOf("Write Data: t16.cof").back(), 100);

    EXPECT_EQ(sim.memory(units[0], Memory::Program, 0x2007, 2), configFromHex);

    // gplink's newer format is not one the reader takes.
    const Download newer = download(kFixtures + "t18.cof");
    EXPECT_FALSE(newer.result);
    EXPECT_EQ(newer.error, "Error loading the COF file: " + kFixtures + "t18.cof");
}

TEST_F(Programming, ADownloadWithoutTargetNamesTheFamilyTheFirmwareLacks)
{
    const std::string named = (work / "t18.hex").string();
    // Adds the chip's name in the form the driver puts at the end of a file it reads back. When no
    // chip can be detected, this trailer is the only thing that tells the driver which part was
    // meant.
    test::writeFile(named, test::readFile(kFixtures + "t18.hex") + "\r\n;PIC18F4520");

    sim::UnitPreset noPic18;
    noPic18.familyMask = 0x05;
    // A PIC18 is attached, but the firmware given by the mask does not support that family, so the
    // unit cannot detect it.
    noPic18.targetPart = "PIC18F4520";
    sim.reset();
    units = {sim::attachUnit(sim, noPic18)};
    ASSERT_TRUE(connect().result);
    const Download lacking = download(named);
    EXPECT_FALSE(lacking.result);
    EXPECT_THAT(lacking.error, StartsWith("The ICD cannot detect the target.\n\rIt may be"));
    EXPECT_THAT(lacking.error, EndsWith("firmware that supports \n\rPIC18 target chips."));

    connectTo("debugger 1.05 without target");
    // The same named file gets the short text here, since this unit's firmware is not the one
    // lacking the family. The advice thus depends on both the trailer and the firmware.
    EXPECT_EQ(download(named).error, "Could not detect the target chip");
    EXPECT_EQ(download(kFixtures + "t16.hex").error, "Could not detect the target chip")
        << "a file without a trailer names no chip";
}

TEST_F(Programming, FileNamesOfNoFormatAndMissingFilesFailWithTheirName)
{
    connectTo("debugger 1.05 with PIC16F877A");
    const std::string bin = (work / "prog.bin").string();
    test::writeFile(bin, "x");
    // The file exists, so the refusal comes from its extension alone. The missing file below has a
    // known extension, in capitals, and so gets as far as being opened.
    EXPECT_EQ(download(bin).error, "Unrecognized file format for file: " + bin);
    const std::string missing = (work / "missing.HEX").string();
    EXPECT_EQ(download(missing).error, "Could not open file: " + missing);
    EXPECT_EQ(verify(bin).error, "Unrecognized file format for file: " + bin);
}

TEST_F(Programming, ADebugWishWithTheDebugFuseOffProgramsPlainly)
{
    connectTo("debugger 1.05 with PIC18F4520");
    const Download plain = download(kFixtures + "t18.hex", 1);
    ASSERT_TRUE(plain.result) << plain.error;
    // The wish was 1, but the file leaves the debug fuse off, so the driver answers 0. The
    // progress then runs to 100 for writing and again for verifying, as in a plain download.
    EXPECT_EQ(plain.debugMode, 0);
    EXPECT_EQ(percentsOf("Write Data: t18.hex").back(), 100);
    EXPECT_EQ(percentsOf("Verify Data: t18.hex").back(), 100);
    const auto again = verify(kFixtures + "t18.hex");
    EXPECT_TRUE(again.result) << again.error;
}

TEST_F(Programming, ADebugDownloadReportsItsFourRanges)
{
    connectTo("debugger 1.05 with PIC16F877A");
    // A small program of three words and a configuration word. 0x3772 has bit 11 clear, which
    // switches the PIC16F877A's debug fuse on; this is what lets the wish for debugging stand.
    const std::string debugFile = test::writeHexFile(
        work.dir(), "debug.hex",
        test::hexRecord(0, wordBytes(0x3055) + wordBytes(0x0086) + wordBytes(0x2801)) +
            test::hexRecord(0x400E, wordBytes(0x3772)));
    g_progress.clear();
    const Download debug = download(debugFile, 1);
    ASSERT_TRUE(debug.result) << debug.error;
    EXPECT_EQ(debug.debugMode, 1);
    const auto writes = percentsOf("Write Data: debug.hex");
    const auto verifies = percentsOf("Verify Data: debug.hex");
    ASSERT_FALSE(writes.empty());
    ASSERT_FALSE(verifies.empty());
    // A debug download shares one scale among its stages: writing the file runs from 0 to 50,
    // verifying it from 51 to 98, and the rest is left for the debug executive.
    EXPECT_EQ(writes.front(), 0);
    EXPECT_EQ(writes.back(), 50);
    EXPECT_EQ(verifies.front(), 51);
    EXPECT_EQ(verifies.back(), 98);
    std::vector<std::int32_t> executive;
    // The executive's events are the ones whose caption does not end with the user's file name.
    for (const ProgressEvent &event : g_progress)
        if (!event.text.ends_with("debug.hex"))
            executive.push_back(event.percent);
    ASSERT_FALSE(executive.empty());
    EXPECT_EQ(executive.front(), 99);
    EXPECT_EQ(executive.back(), 100);
}

TEST_F(Programming, ACancelledVerifyFails)
{
    connectTo("debugger 1.05 with PIC16F877A");
    ASSERT_TRUE(download(kFixtures + "t16.hex").result);
    // Without this the download's own events would count, and the verify would be stopped at its
    // first report instead of its second.
    g_progress.clear();
    g_cancelAfter = 1;
    const auto cancelled = verify(kFixtures + "t16.hex");
    EXPECT_FALSE(cancelled.result);
    EXPECT_EQ(cancelled.error, "Canceled by the user");
    // The list is not cleared in between and already holds more than one event, so the blank check
    // is cancelled at its first report.
    const auto blank = call<decltype(&DBG_VERIFY_BLANK)>("DBG_VERIFY_BLANK", std::int32_t(2),
                                                         std::uint8_t(1), &recordingProgress);
    EXPECT_FALSE(blank.result);
    EXPECT_EQ(blank.error, "Canceled by the user");
}

TEST_F(Programming, TheResultsCopyNeedsRoomForTheWholeText)
{
    connectTo("debugger 1.05 with PIC16F877A");
    EXPECT_EQ(results(), std::make_pair(0, std::string())) << "nothing to report";
    ASSERT_TRUE(download(kFixtures + "t16.hex").result);
    // Makes one word differ from the file, so the verify leaves a report whose size can be tested.
    sim.setMemory(units[0], Memory::Program, 1, wordBytes(0x0000));
    ASSERT_TRUE(verify(kFixtures + "t16.hex").result);

    const auto get =
        driver.bind<decltype(&DBG_GET_VERIFICATION_RESULTS)>("DBG_GET_VERIFICATION_RESULTS");
    std::int32_t needed = 0;
    auto err = shortString("");
    ASSERT_TRUE(get(nullptr, 0, &needed, err.data()));
    ASSERT_GT(needed, 1);
    // The buffer has the full size although the call is told one byte less, so its last byte can
    // be inspected afterwards. A copy that does not fit is refused as a whole, not shortened.
    std::vector<std::uint8_t> small(static_cast<std::size_t>(needed), 0xEE);
    EXPECT_FALSE(get(small.data(), needed - 1, &needed, err.data()));
    EXPECT_EQ(fromShortString(err), "Internal memory error in function: GetVerificationResultsQVX");
    EXPECT_EQ(small.back(), 0xEE) << "nothing written";
    EXPECT_GT(results().first, 0) << "a refused copy keeps the results";
}

TEST_F(Programming, EraseModesOfTheWideFamilyAreRefusedWithoutSendingAnErase)
{
    connectTo("debugger 1.05 with PIC24FJ128GA010");
    for (const std::uint8_t mode : {0, 1}) {
        const auto refused = call<decltype(&DBG_ERASE_CHIP)>("DBG_ERASE_CHIP", mode);
        EXPECT_FALSE(refused.result);
        EXPECT_EQ(refused.error, "This erase mode is not supported for this chip");
    }
    EXPECT_EQ(erasesSent(), 0);
    EXPECT_TRUE((call<decltype(&DBG_ERASE_CHIP)>("DBG_ERASE_CHIP", std::uint8_t(2)).result));
    // The history holds one byte for each erase. A single 2 proves that the two refused modes
    // never reached the unit.
    EXPECT_EQ(sim.history(units[0], sim::History::EraseKinds), std::string(1, '\x02'));
}

TEST_F(Programming, AUnitThatSpeaksTheMcProtocolTakesTheDownloadItself)
{
    sim.reset();
    units = {sim::attachUnit(sim, sim::UnitPreset{})};
    // With the link off the unit does not answer the debugger's protocol, so the connect fails.
    // The download must still succeed by finding the unit through the other protocol.
    sim.setLink(units[0], false);
    sim::McSim mc(sim);
    mc.setMc(units[0], true);
    EXPECT_FALSE(connect().result) << "nothing answers the debugger's reset";

    const Download done = download(kFixtures + "t16.hex", 1);
    ASSERT_TRUE(done.result) << done.error;
    EXPECT_EQ(done.debugMode, 0) << "an MC unit cannot debug";
    const auto hex = test::hexBytes(kFixtures + "t16.hex");
    const auto words = mc.read(units[0], sim::McMemoryKind::Program, 0, 4);
    for (std::uint32_t word = 0; word < 4; ++word) {
        // A word can come back without a value, so this is checked before it is dereferenced.
        ASSERT_TRUE(words[word].has_value()) << word;
        // The shift binds tighter than the OR, so the second byte becomes the high half: 12 and 30
        // give 0x3012. at() throws for an address the file lacks, so the file has to define its
        // first four words.
        EXPECT_EQ(*words[word], hex.at(word * 2) | hex.at(word * 2 + 1) << 8) << word;
    }
    EXPECT_EQ(mc.protocolErrors(units[0]), "");
}

TEST_F(Programming, AWideFamilyImageIsWrittenAndVerifiesClean)
{
    connectTo("debugger 1.05 with PIC24FJ128GA010");
    // The words are in two groups with a gap between them, so the download has to deal with an
    // image that is not continuous.
    const hexgen::ProgramWord words[] = {
        {0, 0x040200}, {1, 0x000000}, {0x100, 0x2ABCD0}, {0x101, 0x780001}, {0x102, 0x37FFFE}};
    const std::string file = (work / "wide.hex").string();
    ASSERT_TRUE(hexgen::writeIntelHex(file, hexgen::WordLayout::Bits24, words));
    // The default programming mode selects the family's algorithm too.
    ASSERT_TRUE((call<decltype(&DBG_ERASE_CHIP)>("DBG_ERASE_CHIP", std::uint8_t(2)).result));
    const Download done = download(file);
    ASSERT_TRUE(done.result) << done.error;
    EXPECT_EQ(percentsOf("Write Data: wide.hex").back(), 100);
    ASSERT_TRUE(verify(file).result);
    // The verify above would pass with differences as well; the empty report is what shows that
    // the words match.
    EXPECT_EQ(results().first, 0) << "the unit holds the image";
}

TEST_F(Programming, EraseModeTwoClearsTheChipAndTheModeSettersFollowTheTable)
{
    connectTo("debugger 1.05 with PIC16F877A");
    ASSERT_TRUE(download(kFixtures + "t16.hex").result);
    EXPECT_TRUE((call<decltype(&DBG_ERASE_CHIP)>("DBG_ERASE_CHIP", std::uint8_t(2)).result));
    EXPECT_EQ(programBytes(4), wordBytes(0x3FFF) + wordBytes(0x3FFF) + wordBytes(0x3FFF) +
                                   wordBytes(0x3FFF));

    const auto set = [&](std::uint8_t erase, std::uint8_t program) {
        return call<decltype(&DBG_SET_ERASE_MODE)>("DBG_SET_ERASE_MODE", erase, program);
    };
    // It is the pair that is judged, not each mode alone: programming mode 0 is refused beside
    // erase mode 2 but accepted beside erase mode 0 below.
    const auto conflict = set(2, 0);
    EXPECT_FALSE(conflict.result);
    EXPECT_EQ(conflict.error, "This erase mode cannot be used with the programming mode selected");
    EXPECT_TRUE(set(0, 3).result);
    EXPECT_TRUE(set(0, 0).result);
    EXPECT_TRUE((call<decltype(&DBG_SET_BURN_MODE)>("DBG_SET_BURN_MODE", std::uint8_t(7)).result));

    // The configuration as text: the word's two bytes, and the fuses it selects.
    auto words = shortString("");
    auto fuses = shortString("");
    const auto read = call<decltype(&DBG_READ_CONFIGURATION)>(
        "DBG_READ_CONFIGURATION", words.data(), std::int32_t(255), fuses.data(), std::int32_t(255));
    ASSERT_TRUE(read.result) << read.error;
    // The low byte comes first and a tab separates the two, so the erased word 0x3FFF reads FF,
    // then 3F. Its debug bit is set, which means off, hence NODEBUG below.
    EXPECT_EQ(fromShortString(words), "FF\t3F") << "an erased word";
    EXPECT_THAT(fromShortString(fuses), HasSubstr("NODEBUG"));
    EXPECT_EQ(fromShortString(fuses).find(' '), std::string::npos) << "blanks become tabs";
}

TEST_F(Programming, BlankCheckChecksumAndTheProgrammingVoltage)
{
    connectTo("debugger 1.05 with PIC16F877A");
    // Like a verify, a blank check succeeds whatever it finds and puts its findings into the
    // report. The lambda returns the report's size, where 0 means blank, and collecting it leaves
    // nothing behind for the next check.
    const auto blank = [&](std::int32_t memory) {
        const auto done = call<decltype(&DBG_VERIFY_BLANK)>("DBG_VERIFY_BLANK", memory,
                                                            std::uint8_t(1), &recordingProgress);
        EXPECT_TRUE(done.result) << done.error;
        return results().first;
    };
    const auto checksum = [&] {
        std::uint16_t sum = 0;
        const auto done =
            call<decltype(&DBG_CALC_CHECKSUM)>("DBG_CALC_CHECKSUM", &sum, &recordingProgress);
        EXPECT_TRUE(done.result) << done.error;
        return sum;
    };
    ASSERT_TRUE(download(kFixtures + "t16.hex").result);
    // Undo the test database's code protection (see the first test).
    sim.setMemory(units[0], Memory::Program, 0x2007, wordBytes(0x3F72));
    const std::uint16_t programmed = checksum();
    // The model keeps the downloaded configuration: leave it out of the blank checks.
    ASSERT_TRUE((call<decltype(&DBG_SET_BURN_MODE)>("DBG_SET_BURN_MODE", std::uint8_t(3)).result));
    EXPECT_GT(blank(2), 0) << "the program is not blank";
    ASSERT_TRUE((call<decltype(&DBG_ERASE_CHIP)>("DBG_ERASE_CHIP", std::uint8_t(2)).result));
    EXPECT_EQ(blank(2), 0);
    EXPECT_EQ(blank(3), 0);
    EXPECT_NE(checksum(), programmed);

    const auto voltage = [&](std::uint8_t on) {
        return call<decltype(&DBG_SET_PROGRAMMING_VOLTAGE)>("DBG_SET_PROGRAMMING_VOLTAGE", on)
            .result;
    };
    // The histories already hold entries from the commands above, so only the growth is checked:
    // switching the voltage on adds one level and one algorithm selection.
    const std::size_t levels = sim.history(units[0], sim::History::VoltageLevels).size();
    const std::size_t algorithms = sim.history(units[0], sim::History::Algorithms).size();
    EXPECT_TRUE(voltage(1));
    EXPECT_EQ(sim.history(units[0], sim::History::VoltageLevels).size(), levels + 1);
    EXPECT_EQ(sim.history(units[0], sim::History::Algorithms).size(), algorithms + 1)
        << "the PIC12/16 access";
    // Switching off is seen as one more packet 0x47, the same packet that ends the download in the
    // first test.
    const int offs = sim.executed(units[0], 0x47);
    EXPECT_TRUE(voltage(0));
    EXPECT_EQ(sim.executed(units[0], 0x47), offs + 1);
}

// What the progress callback saw when it called exports of its own in the middle of a download.
struct NestedCalls {
    const test::DriverLibrary *driver = nullptr;
    bool done = false;
    bool results = false;
    std::int32_t needed = -1;
    // The fields start at the opposite of what the test expects, burn at true and results at
    // false, so a call that was never made cannot pass for a correct answer.
    bool burn = true;
    std::string burnError;
};
NestedCalls g_nested;

std::uint8_t nestingProgress(std::int32_t, std::int32_t, const std::uint8_t *)
{
    // The nested calls are made on the first progress report only. The flag is set before them, so
    // a later report cannot overwrite their results.
    if (g_nested.done)
        return 1;
    g_nested.done = true;
    auto err = shortString("");
    g_nested.results = g_nested.driver->bind<decltype(&DBG_GET_VERIFICATION_RESULTS)>(
        "DBG_GET_VERIFICATION_RESULTS")(nullptr, 0, &g_nested.needed, err.data());
    auto burnErr = shortString("");
    g_nested.burn =
        g_nested.driver->bind<decltype(&DBG_SET_BURN_MODE)>("DBG_SET_BURN_MODE")(
            1, burnErr.data(), 255) != 0;
    g_nested.burnError = fromShortString(burnErr);
    // Lets the download go on. It must finish normally even though a setter was refused in the
    // middle of it.
    return 1;
}

TEST_F(Programming, TheReportIsReadableInsideADownloadAndTheSettersWait)
{
    connectTo("debugger 1.05 with PIC16F877A");
    g_nested = NestedCalls{};
    // Set before the download starts, because the callback uses this pointer on its first report.
    g_nested.driver = &driver;
    const auto call =
        driver.bind<decltype(&DBG_DOWNLOAD_TO_TARGET)>("DBG_DOWNLOAD_TO_TARGET");
    std::uint8_t debugMode = 0;
    auto err = shortString("");
    ASSERT_TRUE(call(shortString(kFixtures + "t16.hex").data(), &debugMode, nestingProgress,
                     err.data(), 255));
    ASSERT_TRUE(g_nested.done);
    EXPECT_TRUE(g_nested.results);
    EXPECT_EQ(g_nested.needed, 0);
    EXPECT_FALSE(g_nested.burn);
    // The refusal names the export that is still running, not the setter that was called.
    EXPECT_EQ(g_nested.burnError,
              "Cannot perform command, the ICD is still executing the last command: "
              "DBG_DOWNLOAD_TO_TARGET");
}

class Calibration : public Programming {
protected:
    // A PIC12F675 whose clock follows its OSCCAL register, with the factory word 0x3450.
    void connectToPic12f675()
    {
        sim::UnitPreset preset;
        sim.reset();
        units = {sim::attachUnit(sim, preset)};
        const int unit = units[0];
        sim.setWordTarget(unit, sim::WordTarget{14, 1024, 0x2007, 0x0FC0, 0x0080, true, 0x3450, 0});
        // The first ten bytes are five words of the calibration program. The simulated unit gets
        // them from the same file that is copied into the install folder, so both sides work with
        // the same program.
        const std::string program = test::fileRange(
            test::hexBytes(kFixtures + "qvxdbgpic12f629_675-calib.hex"), 0, 10);
        sim.addCalibrationProgram(unit, 0, program);
        sim.setClockModel(unit, 0x90, 0x7E, 0.02);
        std::filesystem::copy_file(kFixtures + "qvxdbgpic12f629_675-calib.hex",
                                   install / "qvxdbgpic12f629_675-calib.hex");
        ASSERT_TRUE(connect().result);
    }

    struct Calibrated {
        bool result;
        std::uint16_t cal;
        double frequency;
        std::string error;
    };
    // The option follows the error buffer's size, so call() cannot be used. The outputs start at
    // 0, which the checks on the value and the frequency would not accept.
    Calibrated calibrate(std::uint8_t option)
    {
        const auto run = driver.bind<decltype(&DBG_CALIBRATE_TARGET)>("DBG_CALIBRATE_TARGET");
        Calibrated out{false, 0, 0, {}};
        auto err = shortString("untouched");
        out.result = run(&out.cal, &out.frequency, err.data(), 255, option) != 0;
        out.error = fromShortString(err);
        return out;
    }
};

TEST_F(Calibration, TheCalibrationProgramFindsTheValueAndTheUnitKeepsIt)
{
    connectToPic12f675();
    const Calibrated done = calibrate(0);
    ASSERT_TRUE(done.result) << done.error;
    // The calibration value is stored as an instruction that returns it, RETLW, whose high byte is
    // 0x34. The factory word 0x3450 returns 0x50; only the low byte may change.
    EXPECT_EQ(done.cal & 0xFF00, 0x3400);
    EXPECT_DOUBLE_EQ(done.frequency, 4.0);
    // 0x3FF is the last of the chip's 1024 words, where a program calls to fetch the value. The
    // driver has to put the new word there after its calibration program has used the flash.
    EXPECT_EQ(sim.memory(units[0], Memory::Program, 0x3FF, 2), wordBytes(done.cal));
}

TEST_F(Calibration, ProblemsLeftByAnEarlierVerifyDoNotFailTheCalibration)
{
    connectToPic12f675();
    // A verify against a file the unit does not hold leaves problems uncollected.
    const std::string other = test::writeHexFile(work.dir(), "other.hex",
                                                 test::hexRecord(0, wordBytes(0x0123)));
    // Passes although the file differs from the chip. The report is deliberately not collected, so
    // the problems are still pending when the calibration starts.
    ASSERT_TRUE(verify(other).result);
    const Calibrated done = calibrate(0);
    EXPECT_TRUE(done.result) << done.error;
    // The calibration must neither take the old problems for its own nor throw them away.
    EXPECT_GT(results().first, 0) << "the earlier problems are still there to collect";
}

TEST_F(Calibration, ChipsWithoutACalibrationRegisterAreRefusedBeforeAnythingIsErased)
{
    connectTo("debugger 1.05 with PIC18F4520");
    // Recognisable bytes in the flash, which an erase or a write would change. The packet count
    // taken next shows in addition that no 0x42 packet was sent.
    sim.setMemory(units[0], Memory::Program, 0, "\x12\x34\x56\x78");
    const int writes = sim.executed(units[0], 0x42);
    const Calibrated refused = calibrate(1);
    EXPECT_FALSE(refused.result);
    EXPECT_EQ(refused.error,
              "Cannot calibrate target, the device does not support this functionality.");
    EXPECT_EQ(erasesSent(), 0);
    EXPECT_EQ(sim.executed(units[0], 0x42), writes);
    EXPECT_EQ(sim.memory(units[0], Memory::Program, 0, 4), "\x12\x34\x56\x78");

    // With option 0 the same chip is refused for a different reason: the missing calibration
    // program is reported instead of the missing register.
    EXPECT_EQ(calibrate(0).error, "Invalid file format. This format is not supported.")
        << "no calibration program for this chip";
}

} // namespace
} // namespace qvx
