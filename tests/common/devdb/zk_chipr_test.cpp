/*
 * Runs the device database functions against files written to a scratch folder, either the
 * standard database or small ones built to reach an edge. The fixtures write the file and name it
 * with SetDeviceDatabaseFile(), and the searches and lists then read that file without being told
 * its name. They share more state: DeviceRecordNumber tells the record read last, and
 * GetHeaderString() answers from the file read last, so a read has to come before it. Tests of
 * DecodeSfrList() alone fill a record in memory and need no file.
 */
#include "common/zk_chipr.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/ioerror.h"
#include "tests/support/filetree.h"
#include "tests/support/scratch.h"
#include "testing/devdb/devdbbuilder.h"
#include "testing/devdb/standarddb.h"

namespace qvx {
namespace {

using ::testing::ElementsAre;
namespace db = devdb;

// A set has one bit for each compiler id, so sets are joined with |.
constexpr CompilerSet k14Bit = compilerBit(1);

// The standard database in a scratch folder, in force for the test.
class StandardDb : public test::ScratchTest {
protected:
    // The name is kept in a member because tests compare it with GetDeviceDatabaseFile() and open
    // the file directly.
    void SetUp() override
    {
        fileName = (scratch / "devices4.dat").string();
        test::writeFile(fileName, db::standardDatabase());
        SetDeviceDatabaseFile(fileName);
    }
    std::string fileName;
};

// A database made in the test, in force for the test.
class BuiltDb : public test::ScratchTest {
protected:
    void use(const db::DatabaseBuilder &builder) { use(builder.bytes()); }
    // Taking raw bytes allows files the builders do not make, such as one shorter than a record. A
    // second call in a test replaces the file under the same name.
    void use(const std::string &bytes)
    {
        const std::string fileName = (scratch / "built.dat").string();
        test::writeFile(fileName, bytes);
        SetDeviceDatabaseFile(fileName);
    }
};

// The callback returns true throughout, so the visit must run to the end and ForEachDevice() must
// say so. The names come in file order.
std::vector<std::string> namesVisited(CompilerSet set)
{
    std::vector<std::string> names;
    EXPECT_TRUE(ForEachDevice(
        [&](const DeviceRecord &record) {
            names.push_back(record.name());
            return true;
        },
        set));
    return names;
}

TEST(CompilerIds, NamesLettersAndLookups)
{
    const char *names[] = {"ZKA", "ZKE", "ZKY", "ZKI", "ZKR", "ZKT", "ZKO", "MEM"};
    const char letters[] = {'B', 'M', 'U', 'H', 'S', 'A', 'D', 'E'};
    for (int id = 0; id < 8; ++id) {
        EXPECT_EQ(CompilerIdToName(id, "old"), names[id]);
        EXPECT_EQ(CompilerNameToId(names[id]), id);
        EXPECT_EQ(CompilerFamilyLetter(id), letters[id]);
    }
    // An id outside 0-7 gives back the caller's own text.
    EXPECT_EQ(CompilerIdToName(8, "old"), "old");
    EXPECT_EQ(CompilerIdToName(-1, "old"), "old");
    // An unknown name gives 7, which is also the id of "MEM", so the answer 7 does not prove that
    // the name was known. Case and trailing blanks count.
    EXPECT_EQ(CompilerNameToId("zka"), 7);
    EXPECT_EQ(CompilerNameToId("ZKA "), 7);
    EXPECT_EQ(CompilerFamilyLetter(8), '\0');
}

TEST_F(StandardDb, FindsADeviceByExactName)
{
    DeviceRecord record;
    ASSERT_TRUE(FindDevice("PIC16F877A", record));
    EXPECT_EQ(record.deviceNumber(), db::kNumberPic16f877a);
    EXPECT_EQ(DeviceRecordNumber, db::kRecordPic16f877a);
    EXPECT_EQ(GetDeviceDatabaseFile(), fileName);

    EXPECT_FALSE(FindDevice("pic16f877a", record));
    // The buffer holds the last record read: the last of the file.
    const std::string all = db::standardDatabase();
    const auto bytes = record.bytes();
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), all.substr(all.size() - db::kRecordSize));
    // Records count from 0, so the last one is the count less 1.
    EXPECT_EQ(DeviceRecordNumber, db::kStandardRecords - 1);

    EXPECT_TRUE(FindDevice("SX28AC").has_value());
    // The beginning of a name is not enough, even though PIC16F877A is in the file.
    EXPECT_FALSE(FindDevice("PIC16F877").has_value());
}

// One search by record number and what it should leave behind.
struct NumberedName {
    const char *name;
    bool found;
    std::uint32_t record; // expected in the buffer when found
};

TEST_F(StandardDb, FindsRecordsByNumber)
{
    // Digits may be fewer than five: "##3" is record 3. Of "##000051" the digits 00005 are used
    // and the last 1 is ignored.
    const NumberedName rows[] = {
        {"##00003", true, 3},
        {"@#00003", true, 3},
        {"##00025", true, db::kRecordNames1}, // '##' takes any kind
        {"@#00025", false, db::kRecordNames1}, // '@#' only 'C' and 'I'
        {"@#00021", true, db::kRecordInfo877a},
        {"##00027", true, db::kRecordWideNames},
        {"##00000", true, 0},
        {"##3", true, 3},
        {"##000051", true, 5}, // characters 3-7 only
    };
    for (const NumberedName &row : rows) {
        DeviceRecord record;
        EXPECT_EQ(FindDevice(row.name, record), row.found) << row.name;
        // Checked for the refused row too: "@#00025" reads the record before it looks at the kind,
        // so the number moves although the search fails.
        EXPECT_EQ(DeviceRecordNumber, row.record) << row.name;
    }
}

TEST_F(StandardDb, NumberPastTheEndOrNotANumberIsNotFound)
{
    // A plain port would raise a conversion error inside the search for the last three.
    const std::string justPastTheEnd = "##000" + std::to_string(db::kStandardRecords);
    // Since records count from 0, the record count itself is the first number past the end. Signs,
    // blanks and letters among the digits make the search fail without an exception.
    for (const std::string &name : {std::string("##99999"), justPastTheEnd,
                                    std::string("@#99999"), std::string("##12a45"),
                                    std::string("##"), std::string("@#-0001"),
                                    std::string("## 0003"), std::string("##+3")}) {
        DeviceRecord record;
        EXPECT_FALSE(FindDevice(name, record)) << name;
        // A failed search by number leaves this mark in the buffer, while a failed search by name
        // leaves the last record read.
        EXPECT_EQ(record.name(), "@EOF") << name;
    }
}

// Names that start with '#' or a digit are visited, which ListDeviceNames() below leaves out.
TEST_F(StandardDb, ForEachDeviceVisitsTheSetButNotAtNames)
{
    EXPECT_THAT(namesVisited(k14Bit),
                ElementsAre("PIC12F629", "PIC12F675", "PIC16F630", "PIC16F676", "PIC16F877A",
                            "PIC14000", "#HASHPART", "9DIGITPART"));
    EXPECT_THAT(namesVisited(compilerBit(4)), ElementsAre("SX28AC", "SX48BD", "SX20AC"));
    EXPECT_THAT(namesVisited(compilerBit(2) | compilerBit(7)),
                ElementsAre("TESTPART2", "TESTPART7"));
    EXPECT_TRUE(namesVisited(0).empty());
}

TEST_F(StandardDb, ForEachDeviceStopsWhenTheCallbackSaysSo)
{
    int calls = 0;
    EXPECT_FALSE(ForEachDevice(
        [&](const DeviceRecord &record) {
            ++calls;
            return record.name() != "PIC16F630";
        },
        k14Bit));
    // PIC12F629, PIC12F675 and PIC16F630: the record at which the callback says stop has been
    // counted as well.
    EXPECT_EQ(calls, 3);

    // The form with a context, as the driver's search calls it.
    const auto count = [](const DeviceRecord &, std::intptr_t context) {
        // The address of the counter travels as an integer and is turned back here, so the
        // callback needs no capture.
        ++*reinterpret_cast<int *>(context);
        return true;
    };
    int visited = 0;
    EXPECT_TRUE(ForEachDevice(count, compilerBit(3), reinterpret_cast<std::intptr_t>(&visited)));
    EXPECT_EQ(visited, 3);
}

TEST_F(StandardDb, ListDeviceNamesHidesNamesNotAboveAt)
{
    std::vector<std::string> names{"stale"};
    // The old content of the list is dropped. The answer is the index of the wanted device in the
    // list: four names stand before PIC16F877A. #HASHPART and 9DIGITPART are missing because '#'
    // and '9' come before '@'.
    EXPECT_EQ(ListDeviceNames(names, k14Bit, db::kNumberPic16f877a), 4);
    EXPECT_THAT(names, ElementsAre("PIC12F629", "PIC12F675", "PIC16F630", "PIC16F676",
                                   "PIC16F877A", "PIC14000"));

    // An unknown number also answers 0, the same as the first entry, so 0 alone does not mean that
    // the device was found. The list is filled all the same.
    EXPECT_EQ(ListDeviceNames(names, k14Bit, 0x1234), 0);
    EXPECT_EQ(names.size(), 6u);

    // A device of another set still sets the answer: the count when its record is met.
    EXPECT_EQ(ListDeviceNames(names, compilerBit(0) | compilerBit(3), db::kNumberPic16f877a), 0);
    // Two names of these sets had been listed when the record of PIC18F67J60 was met.
    EXPECT_EQ(ListDeviceNames(names, compilerBit(0) | compilerBit(3), db::kNumberPic18f67j60), 2);
}

TEST_F(StandardDb, ListDeviceNamesCountsRecordsOfAnyKind)
{
    // An 'I' record after TESTPART2 carries its number, so the answer is the count there.
    std::vector<std::string> names;
    // The device itself is met at count 0 and the 'I' record at count 1; the later match replaces
    // the earlier one.
    EXPECT_EQ(ListDeviceNames(names, compilerBit(2), db::kNumberTestPart2), 1);
    EXPECT_THAT(names, ElementsAre("TESTPART2"));
}

TEST_F(StandardDb, GetDeviceNameByIdTakesOnlyDevices)
{
    EXPECT_EQ(GetDeviceNameById(db::kNumberPic18f4520), "PIC18F4520");
    // The 'I' record with the same number is passed over, unlike in ListDeviceNames().
    EXPECT_EQ(GetDeviceNameById(db::kNumberTestPart2), "TESTPART2");
    EXPECT_EQ(GetDeviceNameById(0xB760), "PIC18F67J60");
    EXPECT_EQ(GetDeviceNameById(0x1234), "");
}

TEST_F(StandardDb, HeaderTextsByNumber)
{
    DeviceRecord record;
    // Any read of the database loads the header texts; the device found here is not used.
    ASSERT_TRUE(FindDevice("PIC16F877A", record));
    EXPECT_EQ(GetHeaderString(1), "LP");
    EXPECT_EQ(GetHeaderString(5), "INT4MHZ");
    EXPECT_EQ(GetHeaderString(19), "RESERVED");
    EXPECT_EQ(GetHeaderString(256), "K256");
    EXPECT_EQ(GetHeaderString(270), "JTAG");
    EXPECT_EQ(GetHeaderString(272), "EBTR");
    // Texts are numbered from 1 to 272 in this database. Outside that range the answer is empty,
    // so keyword 0 of an unused fuse entry can be looked up without a check.
    for (const int number : {0, -1, 273, 100000})
        EXPECT_EQ(GetHeaderString(number), "") << number;
}

TEST_F(BuiltDb, HeaderListBelongsToTheFileReadLast)
{
    use(db::DatabaseBuilder().add(db::HeaderBuilder().text("ONE").text("TWO")));
    // The search fails but has read the file, and that is enough to load its texts.
    EXPECT_FALSE(FindDevice("X").has_value());
    EXPECT_EQ(GetHeaderString(2), "TWO");

    // No double NUL: the last text runs to the end of the record.
    std::string bytes(db::kRecordSize, 'x');
    // The texts start at 60. "A" and "B" with their NULs take 60-63, so the third text is the x's
    // from 64 to 4095, 4032 of them.
    bytes.replace(60, 4, std::string("A\0B\0", 4));
    use(bytes);
    std::vector<std::string> names;
    // Called for the read: until the new file is read, the texts ONE and TWO would still be in
    // force.
    EXPECT_EQ(ListDeviceNames(names, kAllCompilers, 0), 0);
    EXPECT_EQ(GetHeaderString(1), "A");
    EXPECT_EQ(GetHeaderString(3), std::string(db::kRecordSize - 64, 'x'));
    EXPECT_EQ(GetHeaderString(4), "");
}

TEST_F(StandardDb, FuseFieldsOfEntries1To150)
{
    DeviceRecord record;
    ASSERT_TRUE(FindDevice("PIC16F877A", record));
    EXPECT_EQ(GetFuseMask(record, 3), 0x0003);
    EXPECT_EQ(record.fuseValue(3), 0x0002);
    EXPECT_EQ(GetHeaderString(GetFuseKeywordIndex(record, 3)), "HS");
    EXPECT_EQ(GetFuseWordNumber(record, 3), 1);
    EXPECT_EQ(GetHeaderString(GetFuseKeywordIndex(record, 20)), "RESERVED");
    // Entries just outside 1-150 must give 0, not the bytes that lie next to the fuse table.
    for (const int entry : {0, 151, -1}) {
        EXPECT_EQ(GetFuseMask(record, entry), 0) << entry;
        EXPECT_EQ(GetFuseKeywordIndex(record, entry), 0) << entry;
        EXPECT_EQ(GetFuseWordNumber(record, entry), 0) << entry;
    }

    ASSERT_TRUE(FindDevice("PIC18F4520", record));
    // 258 does not fit in one byte: the low byte holds 2 and the two high bits, kept beside the
    // word number, add 256. The word number must come out as 4 without those bits.
    EXPECT_EQ(GetFuseKeywordIndex(record, 22), 258);
    EXPECT_EQ(GetHeaderString(GetFuseKeywordIndex(record, 22)), "XINST");
    EXPECT_EQ(GetFuseWordNumber(record, 22), 4);
}

TEST_F(StandardDb, DecodesTheRegisterListOfThe877A)
{
    const auto record = FindDevice("PIC16F877A");
    ASSERT_TRUE(record);
    // Pairs keep the order in which the list stores them; they are not sorted by address.
    const std::vector<SfrPair> pairs = DecodeSfrList(*record);
    const std::vector<SfrPair> expected = {
        {0x0FF0, 42}, {0x0FEF, 43}, {0x0FEE, 44}, // the run 0x83 goes down from above 1000
        {0x00, 1},    {0x01, 2},    {0x02, 3},    {0x03, 4},    {0x04, 5},
        {0x05, 6},    {0x06, 7},    {0x07, 8},    {0x08, 9},    {0x09, 10},
        {0x0A, 11},   {0x0B, 12},   {0x0C, 13},   {0x0D, 14},   {0x0E, 15},
        {0x0F, 16},   {0x10, 17},   {0x1E, 19},   {0x1F, 20},   {0x81, 21},
        {0x85, 22},   {0x86, 23},   {0x87, 24},   {0x88, 25},   {0x89, 26},
        {0x8C, 27},   {0x8E, 28},   {0x9C, 18},   {0x9D, 30},   {0x9E, 35},
        {0x9F, 37},   {0x10C, 31},  {0x10D, 32},  {0x18C, 33},  {0x18D, 34},
    };
    EXPECT_EQ(pairs, expected);

    // The names they stand for.
    const RegisterNameTable names = ReadRegisterNames();
    EXPECT_EQ(names.nameOf(pairs[0].nameNumber), "INTCON3");
    EXPECT_EQ(names.nameOf(pairs[3].nameNumber), "INDF");
    EXPECT_EQ(names.nameOf(pairs.back().nameNumber), "EECON2");
}

TEST_F(StandardDb, DecodesStepsGoingDownFromAbove1000)
{
    const auto record = FindDevice("PIC18F4520");
    ASSERT_TRUE(record);
    const std::vector<SfrPair> pairs = DecodeSfrList(*record);
    // Three groups follow one another in the record, of 15, 3 and 12 pairs.
    ASSERT_EQ(pairs.size(), 15u + 3u + 12u);
    EXPECT_EQ(pairs[0], (SfrPair{0x0FFF, 45}));
    // The fifteenth pair of the first group: the address has gone down by 14 from 0x0FFF while the
    // name number has gone up by 14 from 45.
    EXPECT_EQ(pairs[14], (SfrPair{0x0FF1, 59}));
    EXPECT_EQ(pairs[21], (SfrPair{0x0FD3, 70}));
    EXPECT_EQ(pairs[22], (SfrPair{0x0FA6, 71}));
    // From the pair before, the address falls by 0x14 and the name number by 2. Address steps are
    // subtracted from a start above 1000, but name steps keep their own sign.
    EXPECT_EQ(pairs[23], (SfrPair{0x0F92, 69}));
    EXPECT_EQ(pairs.back(), (SfrPair{0x0F80, 63}));
}

// Four runs of 127, the most a run's seven count bits can hold, give 508 pairs. Three more make
// 511, so the last run crosses the limit of 512 with its second pair.
TEST(DecodeSfrList, KeepsAt512PairsTheLastReplacingThe512th)
{
    db::DeviceBuilder device("X", 1);
    for (int run = 0; run < 4; ++run)
        device.sfrRun(static_cast<std::uint16_t>(0x100 * run), static_cast<std::uint16_t>(1000 * run),
                      127);
    device.sfrPairs({{0x20, 7}, {0x21, 8}, {0x23, 5}}); // pairs 509-511
    device.sfrRun(0x0300, 600, 3);                       // pairs 512-514
    DeviceRecord record;
    const auto bytes = device.record().view();
    std::copy(bytes.begin(), bytes.end(), record.bytes().begin());

    const std::vector<SfrPair> pairs = DecodeSfrList(record);
    ASSERT_EQ(pairs.size(), 512u);
    // The last pair of the fourth run: 0x0300 + 126 and 3000 + 126.
    EXPECT_EQ(pairs[507], (SfrPair{0x037E, 3126}));
    EXPECT_EQ(pairs[510], (SfrPair{0x23, 5}));
    // Pairs 512, 513 and 514 were written to the same last place in turn, so the third of the run
    // is left: 0x0300 + 2 and 600 + 2.
    EXPECT_EQ(pairs[511], (SfrPair{0x0302, 602}));
}

TEST(DecodeSfrList, StopsAfter999BytesOrAtANul)
{
    DeviceRecord record;
    // A new record is all zeros, and a zero count byte ends the list at once.
    EXPECT_TRUE(DecodeSfrList(record).empty());

    // 199 runs of one register fill 995 bytes; the run at 995 still starts inside the list
    // and reads past it, the one after it starts past it.
    for (std::size_t at = kSfrListField; at <= kSfrListField + 1000; at += 5)
        record.bytes()[at] = 0x81;
    // The loop marks 201 places, from 0 to 1000 in steps of 5. The one at 1000 lies beyond the 999
    // bytes and must not be decoded.
    EXPECT_EQ(DecodeSfrList(record).size(), 200u);
}

TEST_F(StandardDb, RegisterNamesOfBothWidths)
{
    const RegisterNameTable narrow = ReadRegisterNames();
    EXPECT_EQ(narrow.count, 71u);
    ASSERT_EQ(narrow.entries.size(), 71u);
    EXPECT_EQ(narrow.entries[0].name, "INDF");
    EXPECT_EQ(narrow.entries[0].number, 1);
    EXPECT_EQ(narrow.nameOf(41), "IOC");
    EXPECT_EQ(narrow.nameOf(42), "INTCON3");
    // Name numbers start at 1; 0 and the number after the last give an empty name.
    EXPECT_EQ(narrow.nameOf(0), "");
    EXPECT_EQ(narrow.nameOf(72), "");

    const RegisterNameTable wide = ReadWideRegisterNames();
    EXPECT_EQ(wide.count, 28u);
    // The wide names have numbers of their own: 1 is WREG0 here and INDF in the narrow table, so a
    // number must be looked up in the table it belongs to.
    EXPECT_EQ(wide.nameOf(1), "WREG0");
    EXPECT_EQ(wide.nameOf(28), "RECEIVE_ACCEPTANCE_FILTER_15_EXTENDED_ID");
}

TEST_F(BuiltDb, RegisterNamesPastTheTableAreCountedButNotStored)
{
    // 46 full 'b' records hold 5428 names, more than the 5195 the table takes.
    db::DatabaseBuilder builder;
    builder.add(db::HeaderBuilder().text("A"));
    std::uint16_t number = 0;
    for (int r = 0; r < 46; ++r) {
        db::RegisterNamesBuilder names('b');
        // Filling up to capacity() gives 118 names a record, and 46 * 118 is 5428.
        while (names.size() < names.capacity()) {
            ++number;
            names.add("R" + std::to_string(number), number);
        }
        builder.add(names);
    }
    use(builder);
    const RegisterNameTable table = ReadRegisterNames();
    // The count goes on past the table's limit, so it can be larger than the number of entries and
    // must not be used as an index bound.
    EXPECT_EQ(table.count, 5428u);
    ASSERT_EQ(table.entries.size(), kMaxRegisterNames);
    EXPECT_EQ(table.nameOf(5195), "R5195");
    EXPECT_EQ(table.entries.back().number, 5195);
    EXPECT_EQ(table.nameOf(5196), "");
}

TEST_F(BuiltDb, RegisterNameCountIsBoundedByTheRecord)
{
    // Byte 60 may say 255; only 118 narrow or 80 wide entries fit in 4096 bytes.
    db::RegisterNamesBuilder narrow('b');
    while (narrow.size() < narrow.capacity())
        narrow.add("N" + std::to_string(narrow.size() + 1), static_cast<std::uint16_t>(narrow.size() + 1));
    // Overwrites the count byte that the add() calls have kept, and so has to come after them.
    narrow.count(255);
    db::RegisterNamesBuilder wide('W');
    while (wide.size() < wide.capacity())
        wide.add(std::string(47, 'W'), static_cast<std::uint16_t>(wide.size() + 1));
    // An 81st wide entry would start at 63 + 80 * 50 = 4063 and run past the record. Bytes other
    // than 0 at its very end show that this remainder is not taken for an entry.
    wide.count(255).raw(4093, "\x7F\x7F\x7F");
    use(db::DatabaseBuilder().add(db::HeaderBuilder().text("A")).add(narrow).add(wide));

    const RegisterNameTable narrowTable = ReadRegisterNames();
    EXPECT_EQ(narrowTable.count, 118u);
    EXPECT_EQ(narrowTable.nameOf(118), "N118");
    EXPECT_EQ(narrowTable.entries.back().number, 118);
    const RegisterNameTable wideTable = ReadWideRegisterNames();
    EXPECT_EQ(wideTable.count, 80u);
    EXPECT_EQ(wideTable.entries.back().number, 80);
}

TEST_F(BuiltDb, TextLongerThanItsFieldIsClamped)
{
    // Length bytes larger than their fields: each text stops at its field's end.
    db::DeviceBuilder device("X", 1);
    // The length bytes are at 0 and 64, and the texts behind them are filled to the last character
    // of their fields: 58 and 33.
    device.raw(0, "\xFF").raw(1, std::string(58, 'n')).raw(64, "\xFF").raw(65, std::string(33, 's'));
    db::RegisterNamesBuilder narrow('b');
    narrow.add("A", 0x0102).raw(63, "\xFF").raw(64, std::string(31, 'b'));
    db::RegisterNamesBuilder wide('W');
    wide.add("A", 0x0304).raw(63, "\xFF").raw(64, std::string(47, 'w'));
    use(db::DatabaseBuilder().add(db::HeaderBuilder().text("A")).add(device).add(narrow).add(wide));

    auto record = FindDevice("##00001");
    ASSERT_TRUE(record);
    EXPECT_EQ(record->name(), std::string(58, 'n'));
    EXPECT_EQ(record->dataSheetStem(), std::string(33, 's'));
    // The search compares with the clamped name, so such a device can still be found by name.
    EXPECT_TRUE(FindDevice(std::string(58, 'n')).has_value());

    const RegisterNameTable narrowTable = ReadRegisterNames();
    ASSERT_EQ(narrowTable.entries.size(), 1u);
    EXPECT_EQ(narrowTable.entries[0].name, std::string(31, 'b'));
    // The number lies straight after the 31 characters; it comes out whole because the text
    // stopped before it.
    EXPECT_EQ(narrowTable.entries[0].number, 0x0102);
    const RegisterNameTable wideTable = ReadWideRegisterNames();
    ASSERT_EQ(wideTable.entries.size(), 1u);
    EXPECT_EQ(wideTable.entries[0].name, std::string(47, 'w'));
    EXPECT_EQ(wideTable.entries[0].number, 0x0304);
}

TEST_F(BuiltDb, MissingFileOrFolder)
{
    for (const std::string &name : {(scratch / "none.dat").string(), scratch.path().string(),
                                   std::string()}) {
        // Setting a name that cannot be opened is no error in itself; what follows depends on the
        // function called.
        SetDeviceDatabaseFile(name);
        DeviceRecord record;
        // The two searches and the visit treat such a file as one without devices, while the lists
        // and the lookup by number below throw.
        EXPECT_FALSE(FindDevice("PIC16F877A", record));
        EXPECT_FALSE(FindDevice("##00000", record));
        int calls = 0;
        // The callback would stop the visit at once, so true shows that it was never called.
        EXPECT_TRUE(ForEachDevice(
            [&](const DeviceRecord &) {
                ++calls;
                return false;
            },
            kAllCompilers));
        EXPECT_EQ(calls, 0);

        std::vector<std::string> names;
        EXPECT_THROW(GetDeviceNameById(1), IoError);
        EXPECT_THROW(ListDeviceNames(names, kAllCompilers, 1), IoError);
        EXPECT_THROW(ReadRegisterNames(), IoError);
        try {
            ReadWideRegisterNames();
            // Reached when nothing was thrown. try and catch are used here because the error's
            // file name and reason are looked at too.
            ADD_FAILURE() << "no error for " << name;
        } catch (const IoError &error) {
            EXPECT_EQ(error.fileName(), name);
            EXPECT_FALSE(error.reason().empty());
        }
    }
}

TEST_F(BuiltDb, PartialRecordAtTheEndIsIgnored)
{
    // 4095 bytes are one short of a record, the longest remainder there can be.
    use(db::DatabaseBuilder()
            .add(db::HeaderBuilder().text("A"))
            .add(db::DeviceBuilder("ONE", 1))
            .trailing(std::string(4095, 'x')));
    DeviceRecord record;
    EXPECT_TRUE(FindDevice("##00001", record));
    EXPECT_FALSE(FindDevice("##00002", record));
    EXPECT_EQ(record.name(), "@EOF");
    EXPECT_FALSE(FindDevice("xxx", record));
    // The search by name went through the whole records and left the last of them in the buffer,
    // with nothing of the remainder.
    EXPECT_EQ(record.name(), "ONE");
}

TEST_F(BuiltDb, FileWithoutAWholeRecordHasNoDevices)
{
    // Here the file exists and can be read, so the list functions return empty results where a
    // missing file makes them throw.
    use(std::string(100, 'C'));
    DeviceRecord record;
    EXPECT_FALSE(FindDevice("PIC16F877A", record));
    EXPECT_FALSE(FindDevice("##00000", record));
    EXPECT_TRUE(namesVisited(kAllCompilers).empty());
    std::vector<std::string> names{"stale"};
    EXPECT_EQ(ListDeviceNames(names, kAllCompilers, 0), 0);
    // The list is emptied even though there is no record to fill it from.
    EXPECT_TRUE(names.empty());
    EXPECT_EQ(GetHeaderString(1), "");
    EXPECT_EQ(ReadRegisterNames().count, 0u);
}

TEST_F(StandardDb, ReadDeviceRecordReadsInOrderAndNotesTheNumber)
{
    DeviceDatabaseFile file(fileName);
    EXPECT_EQ(file.recordCount(), db::kStandardRecords);
    DeviceRecord record;
    // Positions are record numbers, not bytes. A read moves on by one record, so the second read
    // below needs no seek.
    file.seek(db::kRecordSx28ac);
    ReadDeviceRecord(file, record);
    EXPECT_EQ(record.name(), "SX28AC");
    EXPECT_EQ(DeviceRecordNumber, db::kRecordSx28ac);
    ReadDeviceRecord(file, record);
    EXPECT_EQ(record.name(), "SX48BD");
    EXPECT_EQ(DeviceRecordNumber, db::kRecordSx48bd);

    // Going to the place right after the last record is allowed; the read from there is what
    // throws.
    file.seek(db::kStandardRecords);
    EXPECT_TRUE(file.atEnd());
    EXPECT_THROW(ReadDeviceRecord(file, record), IoError);
    // Two ways to open: this one reports a missing file by an empty result, the constructor by an
    // exception.
    EXPECT_FALSE(DeviceDatabaseFile::openIfPresent(fileName + ".none").has_value());
    EXPECT_THROW(DeviceDatabaseFile(fileName + ".none"), IoError);
}

} // namespace
} // namespace qvx
