// The function exports on the demo's COD file: the function of an address with its last address
// and return watch, a function's first address, its parameters and its return-type code.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testing/coff/demo.h"
#include "tests/watch/cod/codfixture.h"

namespace qvx::test {
namespace {

class FunctionExports : public CodTest {
protected:
    void SetUp() override { ASSERT_EQ(load(demo::demoCod()), 1); }

    struct Found {
        std::uint16_t result;
        std::string name;
        std::uint32_t end;
        std::string returnWatch;
    };
    Found findFunction(std::uint32_t address)
    {
        char name[QVXWATCH_NAME_SIZE];
        char watch[QVXWATCH_RETURN_WATCH_SIZE];
        std::memset(watch, 'x', sizeof watch);
        std::uint32_t end = 0xFFFFFFFF;
        const std::uint16_t result = library.findFunction(address, &end, name, watch);
        return {result, name, end, watch};
    }
};

TEST_F(FunctionExports, FindFunctionGivesTheLastAddressAndTheReturnWatch)
{
    const auto check = [&](std::uint32_t address, const char *name, std::uint32_t end,
                           const char *watch) {
        const Found found = findFunction(address);
        EXPECT_EQ(found.result, QVXWATCH_DONE) << address;
        EXPECT_EQ(found.name, name) << address;
        EXPECT_EQ(found.end, end) << address;
        EXPECT_EQ(found.returnWatch, watch) << address;
    };
    check(0x03F, "scale", 0x042, "*((signed int16 *)_return_)"); // nested in main
    check(0x043, "main", 0x045, "*((int8 *)_return_)");          // void: int8
    check(0x01C, "f", 0x024, "*((int8 *)_return_)");
    check(0x015, "@MUL88", 0x01B, "*((int8 *)_return_)");
    check(0x004, "isr", 0x00F, "*((int8 *)_return_)");
    check(0x000, "@cinit", 0, "");
    check(0x046, "@cinit", 0, "");
}

TEST_F(FunctionExports, FunctionAddressByExactName)
{
    std::uint32_t address = 0xFFFFFFFF;
    EXPECT_EQ(library.getFunctionAddr("main", &address), QVXWATCH_DONE);
    EXPECT_EQ(address, 0x025u);
    address = 0xFFFFFFFF;
    for (const char *name : {"Main", "mai", "nothing", ""}) {
        EXPECT_EQ(library.getFunctionAddr(name, &address), QVXWATCH_DONE) << name;
        EXPECT_EQ(address, 0xFFFFFFFFu) << name;
    }
}

TEST_F(FunctionExports, ParametersStopAtTheFunctionsOwnLocals)
{
    const auto parameters = [&](const char *name, std::uint16_t size = 100) {
        char buffer[100];
        std::memset(buffer, 'x', sizeof buffer);
        EXPECT_EQ(library.getFunctionParameters(name, buffer, size), QVXWATCH_DONE) << name;
        return std::string(buffer);
    };
    // f's automatic local sum follows its static local calls: not a parameter. main's i and
    // scale's value and twice are not f's.
    EXPECT_EQ(parameters("f"), "a,b,");
    EXPECT_EQ(parameters("scale"), "value,twice,");
    EXPECT_EQ(parameters("isr"), "");
    EXPECT_EQ(parameters("nothing"), "");
    EXPECT_EQ(parameters("f", 4), "a,b");
}

TEST_F(FunctionExports, ReturnTypeCodeOfTheFunctionOfAnAddress)
{
    EXPECT_EQ(library.returnTypeCodeAt(0x03F), 6); // scale: signed int16
    EXPECT_EQ(library.returnTypeCodeAt(0x020), 1); // f: int8
    EXPECT_EQ(library.returnTypeCodeAt(0x030), 8); // main: void
    EXPECT_EQ(library.returnTypeCodeAt(0x000), std::nullopt);
    EXPECT_EQ(library.getFunctionReturnType(0x03F), QVXWATCH_DONE);
}

TEST_F(FunctionExports, ANewLoadEmptiesTheFunctionTable)
{
    EXPECT_EQ(load(std::vector<std::uint8_t>{}), 0x8000);
    EXPECT_TRUE(library.functionTable().entries().empty());
    EXPECT_EQ(library.returnTypeCodeAt(0x03F), std::nullopt);
}

TEST_F(CodTest, TheFunctionTableHoldsAThousandEntries)
{
    // Entries k = 0-1009 cover address k; those past the thousandth are not in the file's table.
    std::vector<CodMessage> messages;
    for (std::uint16_t i = 0; i < 1010; i += 30) {
        std::vector<CodFunction> entries;
        for (std::uint16_t k = i; k < i + 30; ++k)
            entries.push_back({static_cast<std::uint16_t>(24 + k), 0, k, k});
        messages.push_back(codFunctions8(entries));
    }
    ASSERT_EQ(load(CodWriter().directory(directoryWith(messages))), 1);
    EXPECT_EQ(library.functionTable().entries().size(), watch::kMaxFunctions);
    const watch::CodFunctionEntry *last = library.functionTable().functionOf(999);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->symbol, 24 + 999);
    EXPECT_EQ(library.functionTable().functionOf(1000), nullptr);
}

} // namespace
} // namespace qvx::test
