// The exports' behaviour in process, on a fresh WatchLibrary each: nothing loaded, the demo's
// file names, symbol lists and #defines, the buffer rules and the format switch.
#include <array>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "testing/coff/demo.h"
#include "tests/support/filetree.h"
#include "tests/support/scratch.h"
#include "watch/library/watchlibrary.h"

namespace qvx::test {
namespace {

using namespace watch;

// A caller's buffer with guard bytes behind it.
template <std::size_t N>
struct Buffer {
    // The 16 bytes past N are the guard; size() reports N alone, so a write past the stated size
    // changes a '#'.
    std::array<char, N + 16> bytes;
    Buffer() { bytes.fill('#'); }
    char *data() { return bytes.data(); }
    std::uint16_t size() const { return N; }
    // Bounded by N, so a text left without a terminator does not run on into the guard bytes.
    std::string text() const { return std::string(bytes.data(), strnlen(bytes.data(), N)); }
    // Runs to the end of the guard: 0 checks that nothing at all was written, N that the callee
    // kept to its size.
    bool untouchedFrom(std::size_t at) const
    {
        for (std::size_t i = at; i < bytes.size(); ++i)
            if (bytes[i] != '#')
                return false;
        return true;
    }
};

class Library : public ScratchTest {
protected:
    // May be called again within a test to load the COD file anew, as the format switch test does.
    void loadDemo()
    {
        demo::writeDemoFiles(scratch.path());
        ASSERT_EQ(library.loadCod(2, (scratch / demo::kCodName).c_str()), 1);
    }
    // The list as text, from a buffer large enough for the demo's lists; result, when given,
    // receives the return code, which tells a complete list (1) from a cut one (5).
    std::string symbols(std::uint16_t file, std::uint16_t line, std::uint8_t flags,
                        std::uint16_t *result = nullptr)
    {
        Buffer<4096> buffer;
        const std::uint16_t r = library.getSymbolList(file, line, flags, buffer.data(), 4096);
        if (result)
            *result = r;
        return buffer.text();
    }

    WatchLibrary library;
};

TEST_F(Library, NothingLoadedAnswersZeroAndWritesNothing)
{
    Buffer<64> buffer, second;
    // The outputs start at 7, a value none of the calls should leave behind by writing 0, so an
    // output that is still 7 was not touched.
    std::uint32_t a = 7, b = 7, end = 7, file = 7, line = 7, list = 7, address = 7;
    std::uint8_t exact = 7, result = 7;
    const std::uint32_t stack[1] = {0x10};
    std::array<std::uint8_t, 16> ram{};
    EXPECT_EQ(library.getFileName(0, buffer.data()), 0);
    EXPECT_EQ(library.getSymbolList(0, 0, 15, buffer.data(), 64), 0);
    EXPECT_EQ(library.evaluate(0, 0, "1", buffer.data(), 64, 0, ram.data(), 16), 0);
    EXPECT_EQ(library.evaluate2(0, 0, "1", buffer.data(), 64, 0, nullptr, 0), 0);
    EXPECT_EQ(library.addDefine("A", "1", &result), 0);
    EXPECT_EQ(library.interpretStack(0, 1, stack, buffer.data(), 64, ram.data(), 16), 0);
    EXPECT_EQ(library.interpretStack2(0, 1, stack, buffer.data(), 64, nullptr, 0), 0);
    EXPECT_EQ(library.findFunction(0, &end, buffer.data(), second.data()), 0);
    EXPECT_EQ(library.findLine(1, &file, &line, &list, &address, &exact), 0);
    EXPECT_EQ(library.getFunctionAddr("main", &address), 0);
    EXPECT_EQ(library.getFunctionParameters("f", buffer.data(), 64), 0);
    EXPECT_EQ(library.getFunctionReturnType(0), 0);
    EXPECT_TRUE(buffer.untouchedFrom(0));
    EXPECT_TRUE(second.untouchedFrom(0));
    EXPECT_EQ(result, 7);
    // Six outputs of 7 each; a and b are left out because debuggerIo() does write them.
    EXPECT_EQ(end + file + line + list + address + exact, 6 * 7u);

    // The exception among these calls: it succeeds with nothing loaded and sets both values to 0.
    EXPECT_EQ(library.debuggerIo(&a, &b), 1);
    EXPECT_EQ(a, 0u);
    EXPECT_EQ(b, 0u);
}

TEST_F(Library, FileNamesOfTheDemo)
{
    loadDemo();
    Buffer<QVXWATCH_NAME_SIZE> name;
    EXPECT_EQ(library.getFileName(0, name.data()), 1);
    EXPECT_EQ(name.text(), "main.c");
    EXPECT_EQ(library.getFileName(1, name.data()), 1);
    EXPECT_EQ(name.text(), "util.c");
    // Index 2 is one past the demo's two files. The buffer still held "util.c", so the empty text
    // shows that the call writes a terminator along with its result 4.
    EXPECT_EQ(library.getFileName(2, name.data()), 4);
    EXPECT_EQ(name.text(), "");
}

TEST_F(Library, DebuggerIoValuesOfTheHeader)
{
    loadDemo();
    std::uint32_t a = 0, b = 0;
    EXPECT_EQ(library.debuggerIo(&a, &b), 1);
    EXPECT_EQ(a, demo::kDebuggerIoA);
    EXPECT_EQ(b, demo::kDebuggerIoB);
    // A failed load of another file clears them.
    EXPECT_EQ(library.loadCod(2, (scratch / "missing.cod").c_str()), 0x0200);
    EXPECT_EQ(library.debuggerIo(&a, &b), 1);
    EXPECT_EQ(a, 0u);
}

TEST_F(Library, GlobalsOfTheDemo)
{
    loadDemo();
    std::uint16_t result = 0;
    // Flag 1 selects the globals. Each name, the last one included, is followed by a line break.
    EXPECT_EQ(symbols(0, 0, 1, &result),
              "g_bit\r\ng_u8\r\ng_s8\r\ng_u16\r\ng_s16\r\ng_u32\r\ng_s32\r\ng_float\r\n"
              "g_flags\r\ng_word\r\ng_colour\r\ng_text\r\ng_table\r\ng_grid\r\ng_ptr\r\n");
    EXPECT_EQ(result, 1);
}

TEST_F(Library, LocalsAtALineInsideF)
{
    loadDemo();
    const std::string autos = "i (Local to main)\r\nvalue (Local to scale)\r\n"
                              "twice (Local to scale)\r\n";
    // main.c line 37 lies in f: its static local, and every automatic local with an address.
    EXPECT_EQ(symbols(0, 37, 2), "a (Local to f)\r\nb (Local to f)\r\ncalls (Local to f)\r\n"
                                 "sum (Local to f)\r\n" + autos);
    // Inside main, f's static local is not listed.
    EXPECT_EQ(symbols(0, 50, 2), "a (Local to f)\r\nb (Local to f)\r\nsum (Local to f)\r\n" + autos);
    // Flag 4 (or 2 with 4) ignores the line: every function's static locals.
    EXPECT_EQ(symbols(0, 50, 4), symbols(0, 37, 2));
    EXPECT_EQ(symbols(0, 50, 6), symbols(0, 37, 2));
}

TEST_F(Library, DefinesAndAnAddedOne)
{
    loadDemo();
    EXPECT_EQ(symbols(0, 0, 8), "#define LIMIT  10\r\n#define SQR  (x) ((x)*(x))\r\n");
    // Starts at 9 so that the 0 checked below must have been written by addDefine(). The result
    // pointer is optional, as the second call shows.
    std::uint8_t result = 9;
    EXPECT_EQ(library.addDefine("F(x)", "x+1", &result), 1);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(library.addDefine("TWO", "2", nullptr), 1);
    // Added defines follow the loaded ones in the order they were added. The parameter list given
    // with the name is split off: "F(x)" is printed as F, two spaces, then (x) and the body.
    EXPECT_EQ(symbols(0, 0, 8), "#define LIMIT  10\r\n#define SQR  (x) ((x)*(x))\r\n"
                                "#define F  (x) x+1\r\n#define TWO  2\r\n");
}

TEST_F(Library, FlagsGiveTheirPartsInOrder)
{
    loadDemo();
    EXPECT_EQ(symbols(0, 37, 1 | 2 | 8), symbols(0, 0, 1) + symbols(0, 37, 2) + symbols(0, 0, 8));
    EXPECT_EQ(symbols(0, 37, 0), "");
}

TEST_F(Library, ShortBuffersReportTruncation)
{
    loadDemo();
    Buffer<10> ten;
    // The terminator counts towards the size: "g_bit", its line break and "g_" make 9 characters,
    // and the zero fills the tenth byte. The cut may fall inside a name.
    EXPECT_EQ(library.getSymbolList(0, 0, 1, ten.data(), ten.size()), 5);
    EXPECT_EQ(ten.text(), "g_bit\r\ng_");
    EXPECT_TRUE(ten.untouchedFrom(10));
    Buffer<10> none;
    // With size 0 there is no room even for the terminator, so nothing is written.
    EXPECT_EQ(library.getSymbolList(0, 0, 1, none.data(), 0), 5);
    EXPECT_TRUE(none.untouchedFrom(0));
    // An empty list fits any buffer but the empty one.
    EXPECT_EQ(library.getSymbolList(0, 0, 0, ten.data(), 1), 1);
    EXPECT_EQ(library.getSymbolList(0, 0, 0, none.data(), 0), 5);
}

TEST_F(Library, ACoffLoadSwitchesTheByFormatExports)
{
    loadDemo();
    Buffer<QVXWATCH_NAME_SIZE> name;
    EXPECT_EQ(library.loadCoff((scratch / demo::kCofName).c_str()), 1);
    // Both debug files name util.c as file 1, so this check, not the file name, tells which format
    // is answering.
    EXPECT_EQ(library.loadedFormat(), kFormatCoff);
    EXPECT_EQ(library.getFileName(1, name.data()), 1);
    EXPECT_EQ(name.text(), "util.c");
    // A failed COFF load leaves nothing loaded in either format.
    EXPECT_EQ(library.loadCoff((scratch / "missing.cof").c_str()), 0x0200);
    // The format stays COFF after the failure. The zeros below therefore show that the exports do
    // not fall back to the COD file loaded at the start, which would answer 1 for file 0.
    EXPECT_EQ(library.loadedFormat(), kFormatCoff);
    EXPECT_EQ(library.getFileName(0, name.data()), 0);
    EXPECT_EQ(library.getSymbolList(0, 0, 1, name.data(), name.size()), 0);
    // The next COD load switches back.
    loadDemo();
    EXPECT_EQ(library.getFileName(0, name.data()), 1);
}

TEST_F(Library, AFailedCodLoadLeavesNothingLoaded)
{
    loadDemo();
    const std::string empty = (scratch / "empty.cod").string();
    writeFile(empty, "");
    // An empty file gives 0x8000, whereas a missing one gives 0x0200. The demo was loaded before,
    // so the zeros that follow show that its tables were dropped and not kept.
    EXPECT_EQ(library.loadCod(2, empty.c_str()), 0x8000);
    Buffer<QVXWATCH_NAME_SIZE> name;
    EXPECT_EQ(library.getFileName(0, name.data()), 0);
    EXPECT_EQ(library.getSymbolList(0, 0, 1, name.data(), name.size()), 0);
}

// copyName() is given no size, so the destination must hold QVXWATCH_NAME_SIZE bytes.
TEST(CopyName, CutsToTheBufferAndTurnsBackslashes)
{
    Buffer<QVXWATCH_NAME_SIZE> name;
    copyName("c:\\src\\" + std::string(300, 'n'), name.data());
    // The prefix takes 7 of the 255 characters that fit before the terminator, which leaves 248 of
    // the 300 letters.
    EXPECT_EQ(name.text(), "c:/src/" + std::string(255 - 7, 'n'));
    EXPECT_EQ(name.bytes[255], '\0');
    EXPECT_TRUE(name.untouchedFrom(256));
}

} // namespace
} // namespace qvx::test
