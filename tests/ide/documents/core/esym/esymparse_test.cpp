/*
 * Exercises the text side of symbol records: cutting a line into fields, reading a field as a
 * number, taking a "{type name, ...}" list apart and comparing names. Rows for the splitter and
 * the member parser each become a test case of their own, while numbers and names are checked in
 * plain tests. The expectations fix what malformed input gives, such as an unclosed quote or a
 * missing brace: a defined result, not an error.
 */
#include "ide/documents/core/esym/esymparse.h"

#include <gtest/gtest.h>

namespace qvx {
namespace {

// The brackets make empty fields visible: {"x", ""} gives "[x][]", while a vector without fields
// gives an empty text.
std::string joined(const std::vector<std::string> &fields)
{
    std::string text;
    for (const std::string &field : fields)
        text += "[" + field + "]";
    return text;
}

struct SplitRow {
    const char *name;
    const char *line;
    const char *fields; // each field in brackets
};
const SplitRow kSplitRows[] = {
    {"Plain", "V G count 1 12 int", "[V][G][count][1][12][int]"},
    {"LineEndTrimmed", "V G count 1 12 int\r\n", "[V][G][count][1][12][int]"},
    {"TwoBlanksGiveEmptyField", "V G x  12 int", "[V][G][x][][12][int]"},
    {"QuotesKeepBlanksAndVanish", "T G point 1 3 \"{int x, int y}\" \"a b\"",
     "[T][G][point][1][3][{int x, int y}][a b]"},
    {"QuotedFieldTrimmed", "D G A 1 2 \"  v \"", "[D][G][A][1][2][v]"},
    {"QuotesInsideAWord", "V G s 1 5 un\"signed i\"nt", "[V][G][s][1][5][unsigned int]"},
    {"UnclosedQuoteRunsToTheEnd", "V G s 1 5 \"a b c\r\n", "[V][G][s][1][5][a b c]"},
    {"OnlyCrLf", "\r\n", "[]"},
    {"TrailingBlank", "F G f 1 2 \r\n", "[F][G][f][1][2][]"},
};
class EsymSplit : public ::testing::TestWithParam<SplitRow> {};
TEST_P(EsymSplit, Fields)
{
    // The entry put in beforehand must be gone afterwards: splitEsymFields replaces the vector's
    // content and does not append to it.
    std::vector<std::string> fields{"left over"};
    splitEsymFields(GetParam().line, fields);
    EXPECT_EQ(joined(fields), GetParam().fields);
}
INSTANTIATE_TEST_SUITE_P(Rows, EsymSplit, ::testing::ValuesIn(kSplitRows),
                         [](const auto &row) { return std::string(row.param.name); });

TEST(EsymInt, DecimalOrMinusOne)
{
    // The whole field must be a number, so "12a" gives -1 and not 12. 2147483648 is one past the
    // 32-bit maximum, but the minimum is still read.
    const std::pair<const char *, std::int32_t> rows[] = {
        {"12", 12},        {"-7", -7},          {"+3", 3},     {"", -1},
        {"one", -1},       {"12a", -1},         {"0x10", -1},  {"2147483647", 2147483647},
        {"2147483648", -1}, {"-2147483648", -2147483647 - 1}, {"-", -1}, {"+", -1},
    };
    for (const auto &[field, value] : rows)
        EXPECT_EQ(readEsymInt(field), value) << '"' << field << '"';
}

struct MemberRow {
    const char *name;
    const char *text;
    std::vector<TesymMember> members;
};
const MemberRow kMemberRows[] = {
    {"Pairs", "{int x, int y}", {{"int", "x"}, {"int", "y"}}},
    {"CommasWithoutBlanks", "{int x,node* next}", {{"int", "x"}, {"node*", "next"}}},
    {"TrailingSeparators", "{int x, }", {{"int", "x"}}},
    {"NoClosingBrace", "{int x, char c", {{"int", "x"}, {"char", "c"}}},
    {"StopsAtBrace", "{int x} int y", {{"int", "x"}}},
    {"TypeWithoutName", "{int x, long}", {{"int", "x"}}},
    {"Empty", "{}", {}},
    {"NotAMemberList", "int x", {}},
    {"NothingAtAll", "", {}},
};
class EsymMembers : public ::testing::TestWithParam<MemberRow> {};
TEST_P(EsymMembers, Parsed)
{
    EXPECT_EQ(parseEsymMembers(GetParam().text), GetParam().members);
}
INSTANTIATE_TEST_SUITE_P(Rows, EsymMembers, ::testing::ValuesIn(kMemberRows),
                         [](const auto &row) { return std::string(row.param.name); });

TEST(EsymNames, OnlyAsciiLettersFold)
{
    EXPECT_TRUE(sameEsymName("PortB_1", "portb_1", false));
    EXPECT_FALSE(sameEsymName("PortB", "portb", true));
    EXPECT_FALSE(sameEsymName("port", "ports", false));
    // The last bytes, 0x84 and 0xA4, differ by 32 just as 'A' and 'a' do, so folding must test for
    // a letter before it adds 32.
    EXPECT_FALSE(sameEsymName("\xC3\x84", "\xC3\xA4", false)); // UTF-8 capital and small a-umlaut
    EXPECT_FALSE(sameEsymName("[", "{", false));                // '[' + 32 is '{': not letters
    EXPECT_EQ(foldEsymName("AbZ@[\xC4"), "abz@[\xC4");
}

} // namespace
} // namespace qvx
