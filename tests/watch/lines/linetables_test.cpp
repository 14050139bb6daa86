// FIND_LINE on COD files: the three kinds with their "not found" writes, addresses above 64K
// from later directories (configuration data at 0x300000, a damaged high word of 0xFFFF), a
// load that ends early, and the demo's round trip.
#include <vector>

#include <gtest/gtest.h>

#include "testing/coff/demo.h"
#include "tests/watch/cod/codfixture.h"

namespace qvx::test {
namespace {

using watch::LinePlace;

constexpr std::uint8_t kNoCodeSource = kCodSourceLine | kCodNoCode;

class FindLine : public CodTest {
protected:
    std::uint16_t find(std::uint8_t kind, LinePlace &place)
    {
        return library.findLine(kind, &place.file, &place.line, &place.listLine, &place.address,
                                &place.exact);
    }
    // Kind 3 of an address: the place found, or the result when not found.
    LinePlace at(std::uint32_t address)
    {
        LinePlace place{9, 9, 9, address, 9};
        EXPECT_EQ(find(3, place), QVXWATCH_DONE) << std::hex << address;
        return place;
    }
};

// Two list lines of text; file 0 line 10 at 0x20; line 11 without code; line 12 at 0x24 with
// one more code word; file 1 line 3 at 0x30; a last source line without code.
CodWriter smallFile()
{
    CodDirectorySpec d = directoryWith({codFileName(0, "main.c"), codFileName(1, "util.c")});
    d.leadingNoCode = 2;
    d.lines = {{0, kCodSourceLine, 10, 0x20}, // list line 3
               {0, kNoCodeSource, 11, 0},     // 4
               {0, kCodSourceLine, 12, 0x24}, // 5
               {0, 0, 12, 0x25},              // 6: code only
               {1, kCodSourceLine, 3, 0x30},  // 7
               {0, kNoCodeSource, 40, 0}};    // 8
    return CodWriter().directory(d);
}

TEST_F(FindLine, TheThreeKindsAndWhatNotFoundWrites)
{
    ASSERT_EQ(load(smallFile()), 1);
    struct Case {
        std::uint8_t kind;
        LinePlace in;
        std::uint16_t result;
        LinePlace out;
    };
    const std::vector<Case> cases = {
        // Kind 1: the first code at or after the line.
        {1, {0, 10, 99, 99, 9}, 1, {0, 10, 3, 0x20, 1}},
        {1, {0, 11, 99, 99, 9}, 1, {0, 11, 5, 0x24, 0}},
        {1, {0, 1, 99, 99, 9}, 1, {0, 1, 3, 0x20, 0}},
        {1, {1, 3, 99, 99, 9}, 1, {1, 3, 7, 0x30, 1}},
        {1, {0, 13, 99, 99, 9}, 4, {0, 13, 0, 0, 0}}, // past the file's highest line
        {1, {2, 1, 99, 99, 9}, 4, {2, 1, 0, 0, 0}},   // past the last file name
        // Kind 2: the list line's code, or the next list line's.
        {2, {99, 99, 3, 99, 9}, 1, {0, 10, 3, 0x20, 1}},
        {2, {99, 99, 4, 99, 9}, 1, {0, 12, 4, 0x24, 0}},
        {2, {99, 99, 1, 99, 9}, 1, {0, 10, 1, 0x20, 0}},
        {2, {99, 99, 6, 99, 9}, 1, {0, 12, 6, 0x25, 1}},
        {2, {99, 99, 7, 99, 9}, 1, {1, 3, 7, 0x30, 1}},
        {2, {99, 99, 8, 99, 9}, 4, {0, 0, 8, 0, 0}}, // no code after it
        {2, {99, 99, 0, 99, 9}, 4, {0, 0, 0, 0, 0}},
        {2, {99, 99, 9, 99, 9}, 4, {0, 0, 9, 0, 0}},
        // Kind 3: the line at or below the address.
        {3, {99, 99, 99, 0x22, 9}, 1, {0, 10, 3, 0x22, 1}},
        {3, {99, 99, 99, 0x25, 9}, 1, {0, 12, 6, 0x25, 1}},
        {3, {99, 99, 99, 0x30, 9}, 1, {1, 3, 7, 0x30, 1}},
        {3, {99, 99, 99, 0x10, 9}, 1, {0, 1, 0, 0x10, 0}}, // below the first code
        {3, {99, 99, 99, 0x31, 9}, 4, {0, 0, 0, 0x31, 0}}, // the map's length
        {3, {99, 99, 99, 0xFFFFFFFF, 9}, 4, {0, 0, 0, 0xFFFFFFFF, 0}},
        // Other kinds: nothing written.
        {0, {1, 2, 3, 4, 5}, 0, {1, 2, 3, 4, 5}},
        {9, {1, 2, 3, 4, 5}, 0, {1, 2, 3, 4, 5}},
    };
    for (const Case &c : cases) {
        LinePlace place = c.in;
        EXPECT_EQ(find(c.kind, place), c.result) << int(c.kind) << " " << c.in.line << " "
                                                 << c.in.listLine << " " << c.in.address;
        EXPECT_EQ(place, c.out) << int(c.kind) << " " << c.in.line << " " << c.in.listLine << " "
                                << c.in.address << " -> " << place.file << " " << place.line
                                << " " << place.listLine << " " << place.address << " "
                                << int(place.exact);
    }

    std::uint32_t value = 0;
    std::uint8_t exact = 0;
    EXPECT_EQ(library.findLine(3, &value, &value, nullptr, &value, &exact), QVXWATCH_NOT_FOUND);
}

TEST_F(FindLine, EqualLinesFindTheFirstRecordAndTheLastOfAnAddressNamesIt)
{
    CodDirectorySpec d = directoryWith({codFileName(0, "main.c")});
    d.lines = {{0, kCodSourceLine, 5, 0x10},  // list line 1
               {0, kCodSourceLine, 7, 0x14},  // 2
               {0, kCodSourceLine, 5, 0x18},  // 3: line 5 again
               {0, kCodSourceLine, 6, 0x18}}; // 4: same address, later record
    ASSERT_EQ(load(CodWriter().directory(d)), 1);
    LinePlace place{0, 5, 0, 0, 0};
    ASSERT_EQ(find(1, place), 1);
    EXPECT_EQ(place, (LinePlace{0, 5, 1, 0x10, 1}));
    EXPECT_EQ(at(0x18), (LinePlace{0, 6, 4, 0x18, 1}));
    EXPECT_EQ(at(0x16), (LinePlace{0, 7, 2, 0x16, 1}));
}

// Directory 1 lists the lines with their low addresses; directory 2 (high word 0x30) gives the
// configuration line its address 0x300000.
CodWriter configurationFile(std::uint16_t highWord)
{
    CodDirectorySpec first = directoryWith({codFileName(0, "main.c")});
    first.lines = {{0, kCodSourceLine, 10, 0x20}, // list line 1
                   {0, kCodSourceLine, 12, 0x24}, // 2
                   {0, kNoCodeSource, 20, 0}};    // 3: the configuration, above 64K
    CodDirectorySpec second;
    second.highAddress = highWord;
    second.lines = {{0, kNoCodeSource, 10, 0}, // list line 1: keeps its address
                    {0, kNoCodeSource, 12, 0},
                    {0, kCodSourceLine, 20, 0x0000}};
    return CodWriter().directory(first).directory(second);
}

TEST_F(FindLine, ConfigurationDataAboveSixtyFourKAnswersFromTheLaterDirectory)
{
    ASSERT_EQ(load(configurationFile(0x30)), 1);
    EXPECT_EQ(library.lineTables().mapLength(), 0x300001u);
    EXPECT_EQ(at(0x300000), (LinePlace{0, 20, 3, 0x300000, 1}));
    // Between the program and the configuration the last program line goes on.
    EXPECT_EQ(at(0x1000), (LinePlace{0, 12, 2, 0x1000, 1}));
    LinePlace place{0, 13, 0, 0, 0};
    ASSERT_EQ(find(1, place), 1);
    EXPECT_EQ(place, (LinePlace{0, 13, 3, 0x300000, 0}));
    place = {0, 0, 3, 0, 0};
    ASSERT_EQ(find(2, place), 1);
    EXPECT_EQ(place, (LinePlace{0, 20, 3, 0x300000, 1}));
    place = {0, 0, 0, 0x300001, 0};
    EXPECT_EQ(find(3, place), QVXWATCH_NOT_FOUND);
}

TEST_F(FindLine, AHighWordOfFFFFCostsNoMoreThanAnyOther)
{
    ASSERT_EQ(load(configurationFile(0xFFFF)), 1);
    EXPECT_EQ(library.lineTables().mapLength(), 0xFFFF0001u);
    EXPECT_EQ(at(0xFFFF0000), (LinePlace{0, 20, 3, 0xFFFF0000, 1}));
    EXPECT_EQ(at(0x80000000), (LinePlace{0, 12, 2, 0x80000000, 1}));
}

TEST_F(FindLine, ALoadThatEndsEarlyAnswersNoLines)
{
    ASSERT_EQ(load(demo::demoCod()), 1);
    LinePlace place{0, 47, 0, 0, 0};
    ASSERT_EQ(find(1, place), 1);

    // The second directory is missing: the first one loaded, but its lines are not finished
    // and the demo's must not answer for this file.
    CodImage image = configurationFile(0x30).build();
    image.bytes.resize(std::size_t(image.directories[1].block) * kCodBlockSize);
    ASSERT_EQ(load(image.bytes), 1);
    EXPECT_FALSE(library.cod().readComplete);
    place = {0, 47, 0, 0, 0};
    EXPECT_EQ(find(1, place), QVXWATCH_NOT_FOUND);
    place = {0, 0, 0, 0x20, 0};
    EXPECT_EQ(find(3, place), QVXWATCH_NOT_FOUND);
}

TEST_F(FindLine, TheDemoRoundTripsEveryCodeLine)
{
    ASSERT_EQ(load(demo::demoCod()), 1);
    const auto listLines = demo::listLineOfAddress();
    for (const demo::LineAddress &code : demo::kLineMap) {
        SCOPED_TRACE(testing::Message() << int(code.file) << ":" << code.line);
        LinePlace byLine{code.file, code.line, 0, 0, 0};
        ASSERT_EQ(find(1, byLine), 1);
        EXPECT_EQ(byLine.exact, 1);
        // A line with two runs of code (51 and 53 of main.c) starts at the lower address.
        EXPECT_LE(byLine.address, code.address);
        EXPECT_EQ(byLine.listLine, listLines.at(byLine.address));

        EXPECT_EQ(at(byLine.address), (LinePlace{code.file, code.line, byLine.listLine,
                                                 byLine.address, 1}));
        LinePlace byList{0, 0, byLine.listLine, 0, 0};
        ASSERT_EQ(find(2, byList), 1);
        EXPECT_EQ(byList, (LinePlace{code.file, code.line, byLine.listLine, byLine.address, 1}));
    }
    // "}" of f has no code: the next line with code, isr's "{", follows it in the file.
    LinePlace place{0, 39, 0, 0, 0};
    ASSERT_EQ(find(1, place), 1);
    EXPECT_EQ(place.address, 0x004u);
    EXPECT_EQ(place.exact, 0);
}

} // namespace
} // namespace qvx::test
