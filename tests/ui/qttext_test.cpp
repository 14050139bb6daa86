/*
 * Checks the conversion between byte strings and Qt text. Valid UTF-8 sequences are read as such
 * and other bytes singly as Windows-1252; typed text goes back as UTF-8.
 */
#include "ui/qttext.h"

#include <gtest/gtest.h>

namespace qvx {
namespace {

struct DisplayRow {
    const char *name;
    const char *bytes;
    const char16_t *shown;
};
// CutSequence holds e2 82, the euro sign without its last byte ac, so the two bytes are shown
// singly as U+00E2 and U+201A.
const DisplayRow kRows[] = {
    {"Ascii", "main.c", u"main.c"},
    {"Utf8", "caf\xc3\xa9.c", u"caf\u00e9.c"},
    {"Utf8FourBytes", "\xf0\x9f\x98\x80", u"\U0001F600"},
    {"LoneWindows1252Byte", "caf\xe9.c", u"caf\u00e9.c"},
    {"Windows1252High", "\x80\x93x\x94", u"\u20ac\u201cx\u201d"},
    {"Overlong", "\xc0\xaf", u"\u00c0\u00af"},
    {"Surrogate", "\xed\xa0\x80", u"\u00ed\u00a0\u20ac"},
    {"CutSequence", "a\xe2\x82", u"a\u00e2\u201a"},
};
class QtText : public ::testing::TestWithParam<DisplayRow> {};
TEST_P(QtText, Utf8SequencesElseWindows1252)
{
    EXPECT_EQ(qtText(GetParam().bytes), QString::fromUtf16(GetParam().shown));
}
INSTANTIATE_TEST_SUITE_P(Rows, QtText, ::testing::ValuesIn(kRows),
                         [](const auto &row) { return std::string(row.param.name); });

TEST(TextBytes, TypedTextComesBackAsUtf8)
{
    EXPECT_EQ(textBytes(QString::fromUtf16(u"caf\u00e9 \u20ac")), "caf\xc3\xa9 \xe2\x82\xac");
    // Only UTF-8 input survives the round trip: a lone e9 shows the same letter but would come
    // back as c3 a9.
    EXPECT_EQ(textBytes(qtText("caf\xc3\xa9.c")), "caf\xc3\xa9.c");
    EXPECT_EQ(textBytes(QString()), "");
}

} // namespace
} // namespace qvx
