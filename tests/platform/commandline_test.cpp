/*
 * Feeds single command lines to the splitter and compares the whole argument list, so a missing,
 * extra or wrongly joined argument fails the row. The rows cover blanks, quotes and backslashes
 * first alone and then combined, since a backslash changes its meaning only in front of a quote.
 */
#include "platform/commandline.h"

#include <gtest/gtest.h>

namespace qvx {
namespace {

struct SplitCase {
    const char *name;
    const char *text;
    std::vector<std::string> arguments;
};

// Before a quote, two backslashes give one, and an odd one left over makes the quote literal:
// three and a quote give \". Elsewhere backslashes stay as they are, so C:\dir needs no doubling.
const SplitCase kSplitCases[] = {
    {"BlanksSeparate", "a b  c", {"a", "b", "c"}},
    {"TabsSeparate", "\ta\tb\t", {"a", "b"}},
    {"NothingButBlanks", "   ", {}},
    {"QuotesGroup", "\"a b\" c", {"a b", "c"}},
    {"QuotesInsideAnArgument", "a\"b c\"d", {"ab cd"}},
    {"EmptyQuotesAreAnArgument", "\"\" x", {"", "x"}},
    {"BackslashQuoteIsAQuote", "\\\"a", {"\"a"}},
    {"LoneBackslashesAreLiteral", "C:\\dir\\x.c a\\\\b", {"C:\\dir\\x.c", "a\\\\b"}},
    {"EvenBackslashesBeforeQuote", "a\\\\\"b c\"", {"a\\b c"}},
    {"OddBackslashesBeforeQuote", "a\\\\\\\"b", {"a\\\"b"}},
    {"DoubledQuoteInsideQuotes", "\"a\"\"b\" c", {"a\"b", "c"}},
    {"UnclosedQuoteRunsToTheEnd", "\"a b", {"a b"}},
    {"UnquotedFolderWithBlankSplits", "C:\\Program Files\\x.c", {"C:\\Program", "Files\\x.c"}},
    {"TrailingBackslashBeforeQuoteEscapesIt", "\"C:\\Program Files\\\" x",
     {"C:\\Program Files\" x"}},
    {"TrailingBackslashesDoubled", "\"C:\\Program Files\\\\\" x", {"C:\\Program Files\\", "x"}},
};

class SplitWindowsCommandLine : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitWindowsCommandLine, AsAWindowsProgramWould)
{
    EXPECT_EQ(splitWindowsCommandLine(GetParam().text), GetParam().arguments) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(Rows, SplitWindowsCommandLine, ::testing::ValuesIn(kSplitCases),
                         [](const auto &row) { return std::string(row.param.name); });

} // namespace
} // namespace qvx
