// The symbol list: globals, locals of the current scope (or of every function), automatic
// locals with an address, #defines; in that order, one item a line.
#include <string>

#include <gtest/gtest.h>

#include "watch/core/watchtables.h"

namespace qvx::watch {
namespace {

// Compares the text of writeSymbolList with the exact lines expected for a small set of symbols.
// SetUp stores two functions, f and h, with locals of both kinds between plain globals, and keeps
// the function ids for use as scopes. Items appear in storing order within their group, so moving
// an add call changes the expected texts. The list helper sets the current scope before writing
// and notes whether the output was cut.
class SymbolList : public ::testing::Test {
protected:
    void SetUp() override
    {
        tables.resetSettings();
        add("g", kClassVariable, 0);
        f = add("f", kClassFunction, 0, kNoAddress);
        add("calls", kClassVariable, f);
        add("a", kClassAuto, f);
        // Has no address, so it must be missing from every list below.
        add("noaddr", kClassAuto, f, kNoAddress);
        h = add("h", kClassFunction, 0, kNoAddress);
        add("hits", kClassVariable, h);
        add("k", kClassAuto, h);
        add("later", kClassVariable, 0);
        add("shared", kClassVariable, kEveryScope);
        tables.Define("LIMIT 10");
    }
    SymbolId add(const char *name, std::uint8_t cls, SymbolId scope,
                 std::uint16_t location = 0x20)
    {
        SymbolEntry e;
        e.cls = cls;
        e.scope = scope;
        e.location = location;
        tables.nameNextSymbol(name);
        tables.symbols.storeNext(e);
        return tables.symbols.lastStored();
    }
    std::string list(std::uint8_t flags, SymbolId scope, std::uint16_t size = 512)
    {
        std::string buffer(size, '#');
        OutputWriter out;
        out.SetOutputBuffer(buffer.data(), size, kListOutput.lineBreakAfterItem,
                            kListOutput.wrapColumn);
        tables.currentScope = scope;
        writeSymbolList(tables, flags, out);
        truncated = out.OutputTruncated();
        // Going through c_str ends the result at the writer's zero and drops the fill behind it.
        return buffer.c_str();
    }

    WatchTables tables;
    SymbolId f = 0, h = 0;
    bool truncated = false;
};

TEST_F(SymbolList, GlobalsByName)
{
    EXPECT_EQ(list(kListGlobals, 0), "g\r\nlater\r\n");
}

TEST_F(SymbolList, LocalsOfTheCurrentScope)
{
    // Scope f leaves out hits, a plain local of h, but k is automatic and is listed whichever
    // function is current.
    EXPECT_EQ(list(kListLocalsOfScope, f),
              "calls (Local to f)\r\na (Local to f)\r\nk (Local to h)\r\n");
}

TEST_F(SymbolList, LocalsOfEveryFunctionWithoutScope)
{
    // shared belongs to no single function; its scope has no symbol entry, so the owner prints as
    // ?0.
    EXPECT_EQ(list(kListLocals, 0), "calls (Local to f)\r\na (Local to f)\r\nhits (Local to h)\r\n"
                                    "k (Local to h)\r\nshared (Local to ?0)\r\n");
}

TEST_F(SymbolList, AllThreeInFlagOrder)
{
    EXPECT_EQ(list(kListGlobals | kListLocalsOfScope | kListDefines, h),
              "g\r\nlater\r\na (Local to f)\r\nhits (Local to h)\r\nk (Local to h)\r\n"
              "#define LIMIT  10\r\n");
}

TEST_F(SymbolList, ATenByteBufferHoldsNineCharacters)
{
    // "g" CR LF takes 3 characters and "later" CR takes 6, which makes nine; the LF no longer fits
    // beside the zero.
    EXPECT_EQ(list(kListGlobals, 0, 10), "g\r\nlater\r");
    EXPECT_TRUE(truncated);
}

} // namespace
} // namespace qvx::watch
