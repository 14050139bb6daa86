// Call stacks of the demo's COD file: frames with parameter values, a frame that continues in
// its parent, a nested function, the interrupt routine, code outside all functions, truncation,
// a null stack, the scope restored afterwards, and a function that names itself as its parent.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testing/coff/demo.h"
#include "tests/watch/cod/codfixture.h"

namespace qvx::test {
namespace {

// The context carries the address of the fixture's RAM array through the callback. Only the low 16
// bits of the address count, and an offset of 0x80 or more answers 0 without touching *data. The
// pointer handed out leads into the array itself, so the array has to outlive the call.
std::uint8_t demoReader(std::intptr_t context, std::uint32_t address, std::uint16_t,
                        std::uint8_t **data)
{
    auto *ram = reinterpret_cast<std::array<std::uint8_t, 0x80> *>(context);
    if ((address & 0xFFFF) >= ram->size())
        return 0;
    *data = ram->data() + (address & 0xFFFF);
    return 1;
}

class StackFrames : public CodTest {
protected:
    void SetUp() override { ASSERT_EQ(load(demo::demoCod()), 1); }

    struct Stack {
        std::uint16_t result;
        std::string text;
    };
    // Asks for the same stack twice, through the reader callback and through a plain RAM image,
    // and expects one result and one text from both. The buffers start out full of 'x', so the
    // text ends correctly only if the call writes its own NUL.
    Stack stack(std::uint32_t pc, std::vector<std::uint32_t> words, std::uint16_t size = 256)
    {
        std::vector<char> buffer(size + 1u, 'x');
        const std::uint16_t result = library.interpretStack2(
            pc, static_cast<std::uint8_t>(words.size()), words.data(), buffer.data(), size,
            demoReader, reinterpret_cast<std::intptr_t>(&ram));
        std::vector<char> image(size + 1u, 'x');
        EXPECT_EQ(library.interpretStack(pc, static_cast<std::uint8_t>(words.size()),
                                         words.data(), image.data(), size, ram.data(),
                                         static_cast<std::uint16_t>(ram.size())),
                  result);
        EXPECT_STREQ(image.data(), buffer.data()) << "the image gives the same text";
        return {result, buffer.data()};
    }

    std::array<std::uint8_t, 0x80> ram = demo::demoRam();
};

TEST_F(StackFrames, FramesOfTheDemo)
{
    struct Row {
        const char *name;
        std::uint32_t pc;
        std::vector<std::uint32_t> words;
        const char *expected;
    };
    const Row rows[] = {
        {"a frame that continues in its parent, then main", 0x15, {0x36},
         "@MUL88()\r\nf(3,4)\r\nmain(1)\r\n"},
        {"a nested function and its parent", 0x3E, {}, "scale(33,144)\r\nmain(1)\r\n"},
        {"the interrupt routine", 0x05, {0x30}, "isr() Interrupt\r\nmain(1)\r\n"},
        {"outside all functions", 0x02, {}, "Code outside all functions\r\n"},
        {"the stack from its last word down", 0x1D, {0x02, 0x30},
         "f(3,4)\r\nmain(1)\r\nCode outside all functions\r\n"},
    };
    for (const Row &row : rows) {
        const Stack s = stack(row.pc, row.words);
        EXPECT_EQ(s.result, 1) << row.name;
        EXPECT_EQ(s.text, row.expected) << row.name;
    }
}

TEST_F(StackFrames, ASmallBufferIsTruncated)
{
    // The 8 characters of "@MUL88()", 2 for the line end and the "f" make 11, and the NUL fills
    // the twelfth byte. Result 5 reports the cut.
    const Stack s = stack(0x15, {0x36}, 12);
    EXPECT_EQ(s.result, 5);
    EXPECT_EQ(s.text, "@MUL88()\r\nf");
}

TEST_F(StackFrames, ANullStackHasNoWords)
{
    char buffer[64];
    // The count says 3, but without an array only the frame of the program counter is left.
    EXPECT_EQ(library.interpretStack2(0x1D, 3, nullptr, buffer, sizeof buffer, demoReader,
                                      reinterpret_cast<std::intptr_t>(&ram)),
              1);
    EXPECT_STREQ(buffer, "f(3,4)\r\n");
}

TEST_F(StackFrames, TheScopeOfTheLastEvaluationSurvives)
{
    char buffer[64];
    // The evaluation leaves main as the current scope. The stack at 0x1D starts in f, and f must
    // not stay behind as the scope of later evaluations.
    ASSERT_EQ(library.evaluate(0, 50, "i", buffer, sizeof buffer, 0, ram.data(), 0x80), 1);
    ASSERT_EQ(library.tables().currentScope, demo::kMain);
    stack(0x1D, {});
    EXPECT_EQ(library.tables().currentScope, demo::kMain);
}

TEST_F(StackFrames, AFunctionThatIsItsOwnParentEnds)
{
    CodDirectorySpec d;
    static constexpr std::uint8_t kSettings[5] = {1, 16, 11, 9, 10};
    d.messages.push_back(codHeader('2', kSettings, 0, 0));
    const WatchSymbol f{"f", 0, 0, 8, 0, 0xFFFF, 0, kClassFunction, 0};
    d.longSymbols.push_back({f.name});
    d.messages.push_back(codSymbols(0, {f.bytes()}));
    // The one symbol has id 24, and its entry names 24 again as the parent. The expected text
    // holds f twice, for the frame and for one step to its parent, and then the walk has to end.
    d.messages.push_back(codFunctions12(1, {{24, 0x4000 | 24, 0x10, 0x20}}));
    d.fileNames = {"loop.c"};
    ASSERT_EQ(load(CodWriter().directory(d).build().bytes), 1);
    const Stack s = stack(0x18, {});
    EXPECT_EQ(s.result, 1);
    EXPECT_EQ(s.text, "f()\r\nf()\r\n");
}

} // namespace
} // namespace qvx::test
