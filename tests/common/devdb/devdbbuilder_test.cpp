// The builder and the standard database checked against bytes written by hand from the record
// layout, so that the builder and the reader are not only checked against each other.
#include "testing/devdb/devdbbuilder.h"

#include <cstdint>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "platform/process.h"
#include "tests/support/buildpaths.h"
#include "tests/support/filetree.h"
#include "tests/support/scratch.h"
#include "testing/devdb/standarddb.h"

namespace qvx::devdb {
namespace {

// Takes ints so that values above 127 can be written without a narrowing error, and zeros stay in
// the string where a plain literal would end.
std::string bytes(std::initializer_list<int> values)
{
    std::string result;
    for (const int value : values)
        result.push_back(static_cast<char>(value));
    return result;
}

// count bytes of record number record, from offset.
std::string field(const std::string &file, std::uint32_t record, std::size_t offset,
                  std::size_t count)
{
    // Records lie end to end and count from 0: offset 59 of record 2 is byte 2 * 4096 + 59 = 8251.
    // substr() throws for a start past the end of the file, so the callers check the size first.
    return file.substr(record * kRecordSize + offset, count);
}

// A failed ASSERT leaves this helper, not the test that called it.
void expectStandardGoldenBytes(const std::string &file)
{
    ASSERT_EQ(file.size(), kStandardRecords * kRecordSize);
    // Header texts from 60, single NULs between them.
    EXPECT_EQ(field(file, 0, 60, 25), std::string("LP\0XT\0HS\0RC\0INT4MHZ\0INT1M", 25));
    // The first double NUL ends the list of texts. If there is none, find() gives npos, which is
    // above the record size and fails the next check.
    const std::size_t end = file.find(std::string("\0\0", 2), 60);
    ASSERT_LT(end, kRecordSize);
    // The length 11 is 6 letters, a NUL and 4 letters; without it the string would stop at the
    // inner NUL.
    const std::string tail("NOEBTR\0EBTR", 11);
    EXPECT_EQ(file.substr(end - tail.size(), tail.size() + 2), tail + std::string("\0\0", 2));
    // PIC16F877A: length byte and name, kind, compiler id, device number.
    const std::uint32_t r = kRecordPic16f877a;
    EXPECT_EQ(field(file, r, 0, 11), "\x0APIC16F877A");
    EXPECT_EQ(field(file, r, 59, 2), bytes({'C', 1}));
    // Numbers are stored low byte first, so 0x877A is 7A 87.
    EXPECT_EQ(field(file, r, 98, 2), bytes({0x7A, 0x87}));
    // Fuse entry 3 at 180 + 18: mask 3, value 2, keyword 3 ("HS"), word 1.
    EXPECT_EQ(field(file, r, 198, 6), bytes({0x03, 0x00, 0x02, 0x00, 0x03, 0x01}));
    // The register list opens with the run 0x83 at 0x0FF0, names from 42.
    EXPECT_EQ(field(file, r, 1904, 5), bytes({0x83, 0xF0, 0x0F, 0x2A, 0x00}));
    // PIC18F4520 fuse entry 22 at 312: "XINST" is text 258, so bits 9-8 go to bits 7-6 of
    // the sixth byte beside word 4.
    EXPECT_EQ(field(file, kRecordPic18f4520, 312, 6), bytes({0x40, 0x00, 0x40, 0x00, 0x02, 0x44}));
}

TEST(StandardDatabase, HasTheHandWrittenBytes)
{
    expectStandardGoldenBytes(standardDatabase());
}

// The SX file renumbers its parts from 1, directly after the header, so their numbers differ from
// those in the full file while the record bytes are equal.
TEST(StandardDatabase, SxFileHasTheSameHeaderAndOnlyTheSxParts)
{
    const std::string all = standardDatabase();
    const std::string sx = standardSxDatabase();
    ASSERT_EQ(sx.size(), 4 * kRecordSize);
    EXPECT_EQ(field(sx, 0, 0, kRecordSize), field(all, 0, 0, kRecordSize));
    EXPECT_EQ(field(sx, 1, 0, kRecordSize), field(all, kRecordSx28ac, 0, kRecordSize));
    EXPECT_EQ(field(sx, 2, 0, kRecordSize), field(all, kRecordSx48bd, 0, kRecordSize));
    EXPECT_EQ(field(sx, 3, 0, kRecordSize), field(all, kRecordSx20ac, 0, kRecordSize));
}

using MakeTestDevdb = test::ScratchTest;

TEST_F(MakeTestDevdb, WritesBothFiles)
{
    Process program = Process::start(
        std::string(QVX_BUILD_DIR) + "/testing/bin/make-test-devdb", {scratch.dir()});
    ASSERT_TRUE(program.started()) << program.startError();
    // The files are read after the program has ended with success; before that they could be
    // absent or half written.
    ASSERT_EQ(program.wait(), 0);
    expectStandardGoldenBytes(test::readFile(scratch / "devices4.dat"));
    EXPECT_EQ(test::readFile(scratch / "devices.dat"), standardSxDatabase());
}

TEST_F(MakeTestDevdb, RefusesAMissingFolderArgument)
{
    Process program = Process::start(
        std::string(QVX_BUILD_DIR) + "/testing/bin/make-test-devdb", {});
    ASSERT_TRUE(program.started()) << program.startError();
    // Status 2 stands for a wrong call, 1 (next test) for a folder that cannot be written to.
    EXPECT_EQ(program.wait(), 2);
}

TEST_F(MakeTestDevdb, ReportsAFolderItCannotWriteTo)
{
    Process program = Process::start(std::string(QVX_BUILD_DIR) + "/testing/bin/make-test-devdb",
                                     {scratch.dir() + "missing/"});
    ASSERT_TRUE(program.started()) << program.startError();
    EXPECT_EQ(program.wait(), 1);
}

// Reads files the build has made, so it needs a build whose run tree and test database are
// complete.
TEST(StandardDatabase, BuildPutsItBesideTheTestsAndTheSxFileInTheRunTree)
{
    // The run tree's devices4.dat is made from gputils (tools/devdbgen).
    EXPECT_NE(test::readFile(std::string(QVX_STAGE_DIR) + "/devices4.dat"), standardDatabase());
    EXPECT_EQ(test::readFile(std::string(QVX_STAGE_DIR) + "/devices.dat"), standardSxDatabase());
    EXPECT_EQ(test::readFile(
        std::string(QVX_BUILD_DIR) + "/testing/devdb/devices4.dat"), standardDatabase());
}

// Sets fields to values whose bytes differ, so that a swapped byte order or a shifted offset
// shows.
TEST(DeviceBuilder, WritesEachFieldWhereTheLayoutPutsIt)
{
    DeviceBuilder device("X", 6);
    device.dataSheet("ds")
        .deviceNumber(0x1234)
        .programWords(0x00012345)
        .eepromUnits(0x0102)
        .configAddress(0x2007)
        .deviceId(0xABCD, 0xFFF0)
        .infoSelector(9)
        .port('A', 0x11)
        .port('H', 0x18)
        .port('J', 0x1A)
        .port('K', 0x1B)
        .fuse(150, 0x8001, 0x0001, 0x3FF, 0x3F)
        .interrupt(1)
        .interrupt(10)
        .interrupt(127)
        .oscCal(0x90)
        .idLocation(0x200000)
        .ramTop24(0x27FF);
    const std::string r(device.record().view());
    EXPECT_EQ(r.substr(0, 3), std::string("\x01X\0", 3));
    EXPECT_EQ(r.substr(59, 2), bytes({'C', 6}));
    EXPECT_EQ(r.substr(64, 4), bytes({2, 'd', 's', 0}));
    EXPECT_EQ(r.substr(98, 2), bytes({0x34, 0x12}));
    EXPECT_EQ(r.substr(109, 4), bytes({0x45, 0x23, 0x01, 0x00}));
    EXPECT_EQ(r.substr(115, 4), bytes({0x02, 0x01, 0x07, 0x20}));
    EXPECT_EQ(r.substr(130, 4), bytes({0xCD, 0xAB, 0xF0, 0xFF}));
    EXPECT_EQ(r[135], 9);
    EXPECT_EQ(r.substr(141, 11), bytes({0x11, 0, 0, 0, 0, 0, 0, 0x18, 0, 0x1A, 0x1B}));
    // Entry 150 starts at 180 + 6 * 150 = 1080. Keyword 0x3FF puts FF in the fifth byte and its
    // bits 9-8 in the top of the sixth: 0xC0 | 0x3F = 0xFF.
    EXPECT_EQ(r.substr(1080, 6), bytes({0x01, 0x80, 0x01, 0x00, 0xFF, 0xFF}));
    // Interrupts are bits, number n in byte n / 8, bit n % 8: 1 gives 0x02 in the first byte, 10
    // gives 0x04 in the second, 127 gives 0x80 in the sixteenth.
    EXPECT_EQ(r.substr(1086, 2), bytes({0x02, 0x04}));
    EXPECT_EQ(r[1086 + 15], static_cast<char>(0x80));
    EXPECT_EQ(r[1172], static_cast<char>(0x90));
    EXPECT_EQ(r.substr(1218, 4), bytes({0x00, 0x00, 0x20, 0x00}));
    EXPECT_EQ(r.substr(1636, 2), bytes({0xFF, 0x27}));
}

TEST(DeviceBuilder, CodesRegisterListsInBothForms)
{
    DeviceBuilder device("X", 1);
    device.sfrPairs({{0x10, 5}, {0x12, 4}, {0x13, 0x44}})
        .sfrPairs({{0x0400, 1}, {0x03F0, 2}}) // above 1000: the steps go down
        .sfrRun(0x20, 0x0102, 3)
        .sfrBytes(bytes({0x7F}));
    // A pair list is a count, a first address and name in full, then one byte of step for each:
    // from (0x10, 5) to (0x12, 4) is 02 FF, as the name goes back by 1. In the second list 0x0400
    // to 0x03F0 is stored as 0x10. A run sets bit 7 of its count and needs no steps.
    EXPECT_EQ(std::string(device.record().view().substr(1904, 25)),
              bytes({0x03, 0x10, 0x00, 0x05, 0x00, 0x02, 0xFF, 0x01, 0x40,
                     0x02, 0x00, 0x04, 0x01, 0x00, 0x10, 0x01,
                     0x83, 0x20, 0x00, 0x02, 0x01, 0x7F, 0, 0, 0}));
}

// Most values are one past the limit: a name holds 58 characters, a data sheet stem 33, fuse
// entries end at 150, keywords have 10 bits and the register list 999 bytes. Falling addresses are
// refused here because 0x10 is not above 1000.
TEST(DeviceBuilder, RefusesWhatDoesNotFitItsField)
{
    EXPECT_THROW(DeviceBuilder(std::string(59, 'N'), 1), std::invalid_argument);
    DeviceBuilder device("X", 1);
    EXPECT_THROW(device.dataSheet(std::string(34, 's')), std::invalid_argument);
    EXPECT_THROW(device.port('I', 1), std::invalid_argument);
    EXPECT_THROW(device.fuse(151, 1, 1, 1, 1), std::invalid_argument);
    EXPECT_THROW(device.fuse(1, 1, 1, 0x400, 1), std::invalid_argument);
    EXPECT_THROW(device.sfrPairs({{0x10, 1}, {0x0F, 2}}), std::invalid_argument);
    EXPECT_THROW(device.sfrBytes(std::string(1000, '\x01')), std::invalid_argument);
    EXPECT_THROW(device.raw(4095, "ab"), std::invalid_argument);
}

TEST(InfoBuilder, WritesTheProgrammingInformationFields)
{
    InfoBuilder info(7);
    info.execAddress(0x01F9C0).execLength(0x0240).wRegister(0x0EF4).ramMapEntry(2, 0x0F80, 0x80, 6)
        .execImage("\x01\x02");
    const std::string r(info.record().view());
    EXPECT_EQ(r[59], 'I');
    EXPECT_EQ(r.substr(60, 6), bytes({0xC0, 0xF9, 0x01, 0x00, 0x40, 0x02}));
    // The register value comes first, then map entries of 4 bytes from 276, counted from 1. Entry
    // 1 was not set and reads FFFF 0 0, entry 2 follows at 280.
    EXPECT_EQ(r.substr(274, 10), bytes({0xF4, 0x0E, 0xFF, 0xFF, 0, 0, 0x80, 0x0F, 0x80, 6}));
    EXPECT_EQ(r.substr(276 + 4 * 46, 4), bytes({0xFF, 0xFF, 0, 0})); // entry 47: empty
    EXPECT_EQ(r.substr(766, 3), bytes({1, 2, 0}));
    EXPECT_EQ(r[2814], 7);
}

TEST(RegisterNamesBuilder, WritesEntriesAndTheirCount)
{
    RegisterNamesBuilder narrow('b');
    narrow.add("TMR0", 0x0102).add("PCL", 3);
    const std::string b(narrow.record().view());
    EXPECT_EQ(b.substr(59, 2), bytes({'b', 2}));
    EXPECT_EQ(b.substr(63, 5), "\x04TMR0");
    EXPECT_EQ(b.substr(95, 6), bytes({0x02, 0x01, 3, 'P', 'C', 'L'}));
    // A narrow entry takes 34 bytes (length, 31 characters, number) and the entries start at 63,
    // so (4096 - 63) / 34 gives 118. A wide one has 47 characters and takes 50 bytes, which gives
    // 80.
    EXPECT_EQ(narrow.capacity(), 118u);

    RegisterNamesBuilder wide('W');
    wide.add(std::string(47, 'w'), 0x0504);
    const std::string w(wide.record().view());
    EXPECT_EQ(w.substr(59, 2), bytes({'W', 1}));
    EXPECT_EQ(w[63], 47);
    EXPECT_EQ(w.substr(111, 2), bytes({0x04, 0x05}));
    EXPECT_EQ(wide.capacity(), 80u);
    EXPECT_THROW(wide.add(std::string(48, 'w'), 1), std::invalid_argument);
}

TEST(HeaderBuilder, EndsTheTextsWithTwoNuls)
{
    HeaderBuilder header;
    header.text("AB").text("C");
    EXPECT_EQ(std::string(header.record().view().substr(58, 8)),
              bytes({0, 0, 'A', 'B', 0, 'C', 0, 0}));
    EXPECT_EQ(header.numberOf("C"), 2);
    EXPECT_THROW(header.numberOf("D"), std::invalid_argument);
    // An empty text would put two NULs together and so end the list early.
    EXPECT_THROW(header.text(""), std::invalid_argument);
    // The next text would start at 65; 4096 - 65 characters fill the record to its end and leave
    // no room for the closing NULs.
    EXPECT_THROW(header.text(std::string(4096 - 65, 'x')), std::invalid_argument);
}

TEST(DatabaseBuilder, JoinsRecordsAndTrailingBytes)
{
    DatabaseBuilder db;
    db.add(HeaderBuilder().text("A")).add(DeviceBuilder("X", 1)).trailing("abc");
    const std::string file = db.bytes();
    // Trailing bytes are added as they are, without filling up to a whole record.
    ASSERT_EQ(file.size(), 2 * kRecordSize + 3);
    EXPECT_EQ(file.substr(kRecordSize, 2), "\x01X");
    EXPECT_EQ(file.substr(2 * kRecordSize), "abc");
}

} // namespace
} // namespace qvx::devdb
