// Realistic C files formatted with two option sets, compared with checked-in outputs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ide/documents/core/format/formatter.h"
#include "platform/fileio.h"
#include "tests/support/buildpaths.h"

namespace qvx {
namespace {

using Lines = std::vector<std::string>;

const char *const kFiles[] = {"driver", "preproc", "longlines", "kr_style"};

struct OptionSet {
    const char *name;
    FormatOptions options;
};

FormatOptions trailingSet()
{
    FormatOptions options;
    options.keywordsUpperCase = false;
    options.blankLinesBetweenBlocks = false;
    options.splitLongLines = true;
    options.trailBrace = true;
    options.spaceBraces = true;
    options.spaceAndOr = true;
    return options;
}

// The name is the middle part of the expected file's name, as in kr_style.trailing.out, and the
// end of the test's name.
const OptionSet kSets[] = {{"default", FormatOptions{}}, {"trailing", trailingSet()}};

// The lines of a golden file: one per '\n'-ended line.
Lines readLines(const std::string &name)
{
    const std::string path = std::string(QVX_TEST_SOURCE_DIR) + "/golden/" + name;
    auto bytes = readFileBytes(path);
    if (!bytes) {
        ADD_FAILURE() << "cannot read " << path;
        return {};
    }
    Lines lines;
    std::string text = *bytes;
    // Only one final newline is dropped, so "a\nb\n" gives two lines without an empty third.
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find('\n', start);
        // For the last line end is npos; npos - start is never less than what remains, and substr
        // cuts the count to that.
        lines.push_back(text.substr(start, end - start));
        if (end == std::string::npos)
            return lines;
        start = end + 1;
    }
}

std::string joined(const Lines &lines)
{
    std::string text;
    for (const std::string &line : lines)
        text += line + "\n";
    return text;
}

struct Case {
    const char *file;
    OptionSet set;
};

std::vector<Case> allCases()
{
    std::vector<Case> cases;
    for (const char *file : kFiles)
        for (const OptionSet &set : kSets)
            cases.push_back({file, set});
    return cases;
}

class Golden : public ::testing::TestWithParam<Case> {};

TEST_P(Golden, MatchesCheckedInOutput)
{
    const Lines input = readLines(std::string(GetParam().file) + ".c");
    const Lines expected = readLines(std::string(GetParam().file) + "." + GetParam().set.name + ".out");
    // An unreadable file gives no lines and stops the test here; an empty file would give one
    // empty line and pass.
    ASSERT_FALSE(input.empty());
    // Compared as text so that a difference shows as lines.
    EXPECT_EQ(joined(FormatLines(input, -1, -1, GetParam().set.options)), joined(expected));
}

TEST_P(Golden, SelectionChangesOnlySelectedLines)
{
    const Lines input = readLines(std::string(GetParam().file) + ".c");
    // Six lines are enough for all three parts: first is 2, last is 4, and one line follows.
    ASSERT_GE(input.size(), 6u);
    // The selection is the middle third with both ends included: 24 lines give first 8 and last
    // 16, so 7 lines come after it.
    const auto first = static_cast<int>(input.size() / 3);
    const auto last = static_cast<int>(2 * input.size() / 3);
    const Lines out = FormatLines(input, first, last, GetParam().set.options);
    const std::size_t after = input.size() - static_cast<std::size_t>(last) - 1;
    // Formatting may change the number of selected lines, so the untouched tail is counted back
    // from the end of out. Without this check a shorter result would put the iterators below
    // outside the vector.
    ASSERT_GE(out.size(), static_cast<std::size_t>(first) + after);
    EXPECT_EQ(Lines(out.begin(), out.begin() + first), Lines(input.begin(), input.begin() + first));
    EXPECT_EQ(Lines(out.end() - static_cast<std::ptrdiff_t>(after), out.end()),
              Lines(input.end() - static_cast<std::ptrdiff_t>(after), input.end()));
    EXPECT_NE(out, input); // the selection itself was formatted
}

INSTANTIATE_TEST_SUITE_P(Files, Golden, ::testing::ValuesIn(allCases()), [](const auto &row) {
    return std::string(row.param.file) + "_" + row.param.set.name;
});

} // namespace
} // namespace qvx
