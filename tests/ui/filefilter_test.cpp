/*
 * Checks how a string of descriptions and patterns, parted by |, becomes a list of Qt name
 * filters, one per pair and in the same order. Each row holds a whole filter string with the full
 * list expected from it, and a separate test covers input without entries.
 */
#include "ui/filefilter.h"

#include <ostream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace qvx {
namespace {

using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

struct FilterRow {
    const char *name;
    const char *filter;
    // The ; between patterns becomes a blank: Source Code|*.c;*.h gives Source Code (*.c *.h).
    std::vector<std::string> expected;
};
// Patterns already in a description are replaced, not doubled: All File Types (*.*)|*.* gives All
// File Types (*). Parentheses around other words stay.
const FilterRow kFilters[] = {
    {"Entries", "Source Code|*.c;*.h|Text files|*.txt",
     {"Source Code (*.c *.h)", "Text files (*.txt)"}},
    {"StarDotStarIsEveryFile", "All files|*.*", {"All files (*)"}},
    {"PatternsInTheDescriptionNotRepeated",
     "Source files|*.c;*.h|All File Types (*.*)|*.*",
     {"Source files (*.c *.h)", "All File Types (*)"}},
    {"ParenthesesWithoutPatternsKept", "Listing (old)|*.lst", {"Listing (old) (*.lst)"}},
    {"PatternOnly", "*.rtf", {"*.rtf (*.rtf)"}},
    {"BlanksAndEmptyPatterns", " Source | *.c ; ;*.h ", {"Source (*.c *.h)"}},
    {"EmptyPatternHalfIsEveryFile", "Anything|", {"Anything (*)"}},
};
void PrintTo(const FilterRow &row, std::ostream *out)
{
    *out << row.name;
}
class QtNameFilters : public ::testing::TestWithParam<FilterRow> {};
TEST_P(QtNameFilters, OnePerEntryInOrder)
{
    EXPECT_THAT(qtNameFilters(GetParam().filter), ElementsAreArray(GetParam().expected));
}
INSTANTIATE_TEST_SUITE_P(Rows, QtNameFilters, ::testing::ValuesIn(kFilters),
                         [](const auto &row) { return std::string(row.param.name); });

TEST(QtNameFilters, EmptyFilterHasNoEntries)
{
    EXPECT_THAT(qtNameFilters(""), IsEmpty());
    EXPECT_THAT(qtNameFilters("  "), IsEmpty());
}

} // namespace
} // namespace qvx
