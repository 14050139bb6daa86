// Whole values: arrays (partly indexed, strings, structures, elements wider than 4 bytes),
// structures with bit fields and the item line break, enumerations with and without a name,
// character pointers, and the two damaged cases: a huge array into a small buffer and a
// structure that contains itself.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/watch/expr/exprfixture.h"
#include "watch/expr/valueprinter.h"

namespace qvx::test {
namespace {

// The ids follow the row order of printSymbols() and count from 24, so a row added or moved there
// needs the same change here: kGrid is row 0 with id 24, kPtT is row 6 with id 30. Type fields
// such as 8 or 3 lie below 24 and name no row.
enum PrintSymbol : std::uint16_t {
    kGrid = 24, kGrid2, kColT, kRed, kGreen, kCol, kPtT, kPx, kPy, kPt, kLoopT, kSelf, kLp, kBig,
    kName, kPts, kTxt, kWide,
};

// A structure member's address field is its bit offset: y at 9 with 3 bits takes bits 1-3 of the
// second byte. An enumerator keeps its value there, so GREEN is 5. The width of grid covers its 2
// * 3 elements of 8 bits, and that of wide gives 80 / 2 = 40 bits, 5 bytes an element.
std::vector<WatchSymbol> printSymbols()
{
    constexpr std::uint16_t none = 0xFFFF;
    return {
        {"grid", 0, 0, 8, 2, 0x10, 48, kClassVariable, kFlagArray},
        {"grid", 0, 0, 8, 3, none, 0, kClassDimension, 0},
        {"col_t", 0, 0, 8, 0, none, 8, kClassTypedef, kFlagEnum},
        {"RED", 0, kColT, 8, 0, 0, 8, kClassMember, 0},
        {"GREEN", 0, kColT, 8, 0, 5, 8, kClassMember, 0},
        {"col", 0, 0, kColT, 0, 0x20, 8, kClassVariable, 0},
        {"pt_t", 0, 0, 0, 0, none, 16, kClassStruct, 0},
        {"x", 0, kPtT, 8, 0, 0, 8, kClassMember, 0},
        {"y", 0, kPtT, 3, 0, 9, 3, kClassMember, 0},
        {"pt", 0, 0, kPtT, 0, 0x22, 16, kClassVariable, 0},
        {"loop_t", 0, 0, 0, 0, none, 8, kClassStruct, 0},
        {"self", 0, kLoopT, kLoopT, 0, 0, 8, kClassMember, 0},
        {"lp", 0, 0, kLoopT, 0, 0x24, 8, kClassVariable, 0},
        {"big", 0, 0, 8, 10000, 0x00, 40000, kClassVariable, kFlagArray},
        {"name", 0, 0, 8, 0, 0x26, 16, kClassVariable, kFlagPointer | kFlagCharacter},
        {"pts", 0, 0, kPtT, 2, 0x28, 32, kClassVariable, kFlagArray},
        {"txt", 0, 0, 8, 4, 0x2C, 32, kClassVariable, kFlagArray | kFlagCharacter},
        {"wide", 0, 0, 16, 2, 0x40, 80, kClassVariable, kFlagArray},
    };
}

// What countingReader reaches through its integer context. eval() refills it before each
// evaluation, so count covers the last one only.
struct Reads {
    const std::vector<std::uint8_t> *ram;
    unsigned count = 0;
};

// Hands out a pointer into the RAM image itself, so the image must not be resized during an
// evaluation. The mask keeps every start address inside the 256 bytes: 0x110 reads from 0x10.
std::uint8_t countingReader(std::intptr_t context, std::uint32_t address, std::uint16_t,
                            std::uint8_t **data)
{
    auto *reads = reinterpret_cast<Reads *>(context);
    ++reads->count;
    *data = const_cast<std::uint8_t *>(reads->ram->data() + (address & 0xFF));
    return 1;
}

class ValuePrinter : public ScratchTest {
protected:
    void SetUp() override
    {
        static constexpr std::uint8_t kSettings[5] = {1, 16, 11, 9, 10};
        // exprCod() packs 13 symbols to a record, so these 18 fill one record and put five in a
        // second.
        const std::vector<std::uint8_t> bytes = exprCod(printSymbols(), kSettings);
        const std::string file = (scratch / "print.cod").string();
        writeFile(file, std::string(bytes.begin(), bytes.end()));
        ASSERT_EQ(library.loadCod(2, file.c_str()), 1);
        const std::uint8_t grid[6] = {1, 2, 3, 4, 5, 6};
        std::memcpy(ram.data() + 0x10, grid, 6);
        ram[0x20] = 5;                             // col GREEN
        // 0x0A is binary 1010; shifted right by one and cut to three bits it gives 5.
        ram[0x22] = 9, ram[0x23] = 0x0A;           // pt {9, y 5}
        ram[0x26] = 0x2C, ram[0x27] = 0;           // name -> txt
        ram[0x28] = 1, ram[0x29] = 0x02, ram[0x2A] = 3, ram[0x2B] = 0x04; // pts {1,1},{3,2}
        std::memcpy(ram.data() + 0x2C, "ab\0x", 4); // txt
        // The 0xEE bytes are the fifth of each element: stepping by 4 instead of 5 would start the
        // second element on one of them.
        const std::uint8_t wide[10] = {1, 0, 0, 0, 0xEE, 2, 0, 0, 0, 0xEE};
        std::memcpy(ram.data() + 0x40, wide, 10);
    }
    // The 0x55 fill means the returned string ends only where the evaluator wrote its zero.
    std::string eval(const std::string &text, std::uint32_t flags = 0, std::uint16_t size = 512,
                     std::uint16_t result = 1)
    {
        std::vector<char> buffer(size + 1u, 0x55);
        reads = {&ram, 0};
        EXPECT_EQ(library.evaluate2(0, 0, text.c_str(), buffer.data(), size, flags,
                                    countingReader, reinterpret_cast<std::intptr_t>(&reads)),
                  result);
        return buffer.data();
    }

    watch::WatchLibrary library;
    std::vector<std::uint8_t> ram = std::vector<std::uint8_t>(256, 0);
    Reads reads;
};

TEST_F(ValuePrinter, PrintsWholeValues)
{
    // A character array keeps the array's parentheses around its string, while a character pointer
    // prints the string alone. With ",b" all four bytes of txt appear, the zero and the x behind
    // it included.
    const EvalRow rows[] = {
        {"whole grid", "grid", "((1,2,3),(4,5,6))"},
        {"one row of the grid", "grid[1]", "(4,5,6)"},
        {"grid in hexadecimal", "grid[0],h", "(0x01,0x02,0x03)"},
        {"named enumerator", "col", "GREEN (5)"},
        {"structure with a bit field", "pt", "(x: 9, y: 5)"},
        {"array of structures", "pts", "((x: 1, y: 1),(x: 3, y: 2))"},
        {"character array stops at its zero", "txt", "(\"ab\")"},
        {"character array as numbers", "txt,b", "(01100001,01100010,00000000,01111000)"},
        {"character pointer", "name", "\"ab\""},
        {"one character of a character array", "txt[1]", "'b'"},
        {"elements wider than 4 bytes step by their width", "wide", "(1,2)"},
    };
    for (const EvalRow &row : rows)
        EXPECT_EQ(eval(row.text), row.expected) << row.name;
}

TEST_F(ValuePrinter, AnEnumerationValueWithoutANameShowsQuestionMarks)
{
    // 3 matches neither RED (0) nor GREEN (5).
    ram[0x20] = 3;
    EXPECT_EQ(eval("col"), "??? (3)");
    EXPECT_EQ(eval("col,h"), "??? (0x03)");
}

TEST_F(ValuePrinter, TheItemLineBreakFollowsEachMemberSeparator)
{
    // The closing parenthesis is followed by a break too.
    EXPECT_EQ(eval("pt", 0x100), "(x: 9, \r\ny: 5)\r\n");
    EXPECT_EQ(eval("pt", 0), "(x: 9, y: 5)");
}

TEST_F(ValuePrinter, AHugeArrayStopsReadingOnceTheOutputIsFull)
{
    // A cut text still returns 1. The 39 characters are "(" and 19 elements of two characters
    // each, and the 40th byte is the terminator.
    const std::string text = eval("big", 0, 40, 1);
    EXPECT_EQ(text.size(), 39u);
    EXPECT_EQ(text.substr(0, 6), "(0,0,0");
    // "0," per element: about 20 elements fit; a handful of reads more at most.
    EXPECT_LE(reads.count, 25u);
}

TEST_F(ValuePrinter, AStructureThatContainsItselfStopsAtSixteenLevels)
{
    // self lies at offset 0 of its own type, so only the nesting limit ends the descent. Each
    // level opened still gets its closing parenthesis.
    std::string expected;
    for (unsigned level = 0; level < watch::kMaxStructureNesting; ++level)
        expected += "(self: ";
    expected += "...";
    expected += std::string(watch::kMaxStructureNesting, ')');
    EXPECT_EQ(eval("lp"), expected);
}

} // namespace
} // namespace qvx::test
