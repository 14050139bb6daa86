// Definition lines: where the name ends, how the body is kept, the marks, redefinition and the
// full table.
#include <string>

#include <gtest/gtest.h>

#include "watch/core/watchtables.h"

namespace qvx::watch {
namespace {

class Defines : public ::testing::Test {
protected:
    void SetUp() override { tables.resetSettings(); }
    std::string bodyOf(const char *name)
    {
        const DefineEntry *entry = tables.defines.find(tables.names.find(name, tables.compare));
        return entry ? entry->body : "<none>";
    }
    WatchTables tables;
};

struct Line {
    const char *line;
    const char *name;
    const char *body;
};
class DefineLines : public Defines, public ::testing::WithParamInterface<Line> {};
TEST_P(DefineLines, SplitIntoNameAndBody)
{
    tables.Define(GetParam().line);
    EXPECT_EQ(bodyOf(GetParam().name), GetParam().body);
}
INSTANTIATE_TEST_SUITE_P(
    Rows, DefineLines,
    ::testing::Values(Line{"LIMIT 10", "LIMIT", "10"},
                      Line{"LIMIT \t 10", "LIMIT", "10"},
                      // A rest that starts with "(" takes parameters ...
                      Line{"F (x) x+1", "F", "(x) x+1"},
                      // ... also when the name runs straight into it, as the compiler writes.
                      Line{"SQR(x) ((x)*(x))", "SQR", "(x) ((x)*(x))"},
                      // A parenthesised body after more blanks keeps a blank in front.
                      Line{"ONE  (1)", "ONE", " (1)"},
                      Line{"EMPTY", "EMPTY", "<none>"},
                      Line{"EMPTY ", "EMPTY", "<none>"}),
    [](const auto &row) { return std::string(row.param.name) + std::to_string(row.index); });

TEST_F(Defines, MarksTellNewMacrosFromIdentifiers)
{
    const NameId plain = tables.names.intern("count", tables.compare);
    tables.Define("count 3");
    tables.Define("LIMIT 10");
    EXPECT_EQ(tables.names.mark(plain), MacroMark::Redefined);
    EXPECT_EQ(tables.names.mark(tables.names.find("LIMIT", tables.compare)), MacroMark::Defined);
    tables.Define("LIMIT 11"); // a macro stays what it was
    EXPECT_EQ(tables.names.mark(tables.names.find("LIMIT", tables.compare)), MacroMark::Defined);
}

TEST_F(Defines, ARedefinitionReplacesTheBodyInPlace)
{
    tables.Define("A 1");
    tables.Define("B 2");
    tables.Define("A 3");
    ASSERT_EQ(tables.defines.entries().size(), 2u);
    EXPECT_EQ(tables.defines.entries()[0].body, "3");
    EXPECT_EQ(tables.defines.entries()[1].body, "2");
}

TEST_F(Defines, AFullTableReplacesItsLastEntry)
{
    for (std::size_t i = 0; i < kMaxDefines; ++i)
        tables.Define("D" + std::to_string(i) + " " + std::to_string(i));
    tables.Define("EXTRA 1");
    ASSERT_EQ(tables.defines.entries().size(), kMaxDefines);
    EXPECT_EQ(bodyOf("EXTRA"), "1");
    EXPECT_EQ(bodyOf("D4998"), "4998");
    EXPECT_EQ(bodyOf("D4999"), "<none>");
}

} // namespace
} // namespace qvx::watch
