// The calculator-style editing rules, one row per case, and the format they keep.
#include "ui/core/numericeditmodel.h"

#include <cmath>
#include <limits>
#include <random>
#include <regex>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

namespace qvx {
namespace {

// Type sends the input one character at a time, Delete removes forward from the caret and ignores
// the input, and Paste hands over the whole input at once.
enum class Op { Type, Delete, Paste };

struct EditCase {
    const char *name;
    const char *text;
    int decimals;
    // Positions count characters from 0 and lie between characters: in "12.34", 2 is just before
    // the separator and 3 just after it.
    int selStart;
    int selLength;
    Op op;
    const char *input; // typed characters ("\b" is Backspace) or pasted text
    const char *expected;
    int expectedCaret;
    // The default lets rows leave it out; only the comma rows name one.
    char separator = '.';
};

// GoogleTest finds this overload by the row's type and prints the name in failure messages instead
// of the raw bytes.
void PrintTo(const EditCase &row, std::ostream *out)
{
    *out << row.name;
}

// The number of decimals never changes, so a digit removed from the fraction is made up with a
// zero at the end: Backspace at the end of "12.34" gives "12.30". The integer part may shrink, but
// its last digit becomes 0 instead of vanishing. Typing inserts before the separator ("12.34" to
// "125.34") and overwrites elsewhere in a number with decimals; without decimals it inserts.
const EditCase kEditCases[] = {
    // Backspace and Delete.
    {"BackspaceInFractionAppendsZero", "12.34", 2, 5, 0, Op::Type, "\b", "12.30", 4},
    {"BackspaceOnSeparatorJumpsLeft", "12.34", 2, 3, 0, Op::Type, "\b", "12.34", 2},
    {"DeleteOnSeparatorJumpsRight", "12.34", 2, 2, 0, Op::Delete, "", "12.34", 3},
    {"DeleteInFractionAppendsZero", "12.34", 2, 3, 0, Op::Delete, "", "12.40", 3},
    {"BackspaceInIntegerPartRemovesDigit", "123.45", 2, 2, 0, Op::Type, "\b", "13.45", 1},
    {"DeleteInIntegerPartRemovesDigit", "123.45", 2, 0, 0, Op::Delete, "", "23.45", 0},
    {"BackspaceOnOnlyIntegerDigitKeepsZero", "5.00", 2, 1, 0, Op::Type, "\b", "0.00", 1},
    {"DeleteOnOnlyIntegerDigitKeepsZero", "5.00", 2, 0, 0, Op::Delete, "", "0.00", 1},
    {"BackspaceOnOnlyDigitAfterMinusKeepsZero", "-5.00", 2, 2, 0, Op::Type, "\b", "-0.00", 1},
    {"BackspaceOnOnlyDigitWithoutDecimals", "7", 0, 1, 0, Op::Type, "\b", "0", 1},
    {"BackspaceOnOnlyDigitAfterMinusWithoutDecimals", "-7", 0, 2, 0, Op::Type, "\b", "-0", 1},
    {"BackspaceWithoutDecimalsRemovesDigit", "123", 0, 3, 0, Op::Type, "\b", "12", 2},
    {"BackspaceAtStartDoesNothing", "12.34", 2, 0, 0, Op::Type, "\b", "12.34", 0},
    {"BackspaceAtStartTakesTheLeadingMinus", "-12.00", 2, 0, 0, Op::Type, "\b", "12.00", 0},
    {"DeleteAtEndDoesNothing", "12.34", 2, 5, 0, Op::Delete, "", "12.34", 5},
    // The sign.
    {"MinusAddsTheSign", "3.00", 2, 1, 0, Op::Type, "-", "-3.00", 2},
    {"MinusAgainTakesItAway", "-3.00", 2, 2, 0, Op::Type, "-", "3.00", 1},
    {"MinusOnZero", "0", 0, 1, 0, Op::Type, "-", "-0", 2},
    {"MinusAtTheEndStillToggles", "3.00", 2, 4, 0, Op::Type, "-", "-3.00", 5},
    // The separator.
    {"SeparatorInIntegerPartJumpsIntoFraction", "12.34", 2, 1, 0, Op::Type, ".", "12.34", 3},
    {"SeparatorInFractionJumpsToItsStart", "12.34", 2, 5, 0, Op::Type, ".", "12.34", 3},
    {"SeparatorRefusedWithoutDecimals", "12", 0, 1, 0, Op::Type, ".", "12", 1},
    {"CommaIsTheSeparatorWhenGiven", "1,50", 2, 0, 0, Op::Type, ",", "1,50", 2, ','},
    {"PointIsNoSeparatorBesideComma", "1,50", 2, 0, 0, Op::Type, ".", "1,50", 0, ','},
    // Digits.
    {"DigitOnLeadingZeroReplacesIt", "0.00", 2, 0, 0, Op::Type, "5", "5.00", 1},
    {"DigitAfterLeadingZeroReplacesIt", "0.00", 2, 1, 0, Op::Type, "5", "5.00", 1},
    {"DigitOnZeroAfterMinusReplacesIt", "-0.00", 2, 2, 0, Op::Type, "7", "-7.00", 2},
    {"DigitOnZeroWithoutDecimals", "0", 0, 1, 0, Op::Type, "5", "5", 1},
    {"DigitBeforeSeparatorInserts", "12.34", 2, 2, 0, Op::Type, "5", "125.34", 3},
    {"DigitOnIntegerDigitOverwrites", "12.34", 2, 0, 0, Op::Type, "9", "92.34", 1},
    {"DigitInFractionOverwrites", "12.34", 2, 3, 0, Op::Type, "5", "12.54", 4},
    {"DigitAtEndIsDropped", "12.34", 2, 5, 0, Op::Type, "9", "12.34", 5},
    {"DigitsTypedOnZeroBuildTheNumber", "0.00", 2, 0, 0, Op::Type, "123", "123.00", 3},
    {"DigitWithoutDecimalsInserts", "12", 0, 0, 0, Op::Type, "3", "312", 1},
    {"DigitAtEndWithoutDecimalsAppends", "12", 0, 2, 0, Op::Type, "3", "123", 3},
    {"DigitBeforeMinusGoesAfterIt", "-12.00", 2, 0, 0, Op::Type, "9", "-92.00", 2},
    {"LetterIsDropped", "12.34", 2, 1, 0, Op::Type, "a", "12.34", 1},
    // Selections.
    {"SelectionDeletedByDigit", "12.34", 2, 0, 2, Op::Type, "7", "7.34", 1},
    {"SelectionDeletedByBackspaceOnly", "12.34", 2, 3, 2, Op::Type, "\b", "12.00", 3},
    {"SelectionCancelledBySeparator", "12.34", 2, 0, 2, Op::Type, ".", "12.34", 3},
    {"SelectionDeletedByDelete", "12.34", 2, 0, 5, Op::Delete, "", "0.00", 1},
    {"SelectionDeletedByLetter", "12.34", 2, 3, 2, Op::Type, "x", "12.00", 3},
    // Paste: each character through the same filter.
    {"PasteFiltersItsCharacters", "0.00", 2, 0, 0, Op::Paste, "1a2.5", "12.50", 4},
    {"PasteOfMinusTogglesTheSign", "3.00", 2, 0, 0, Op::Paste, "-", "-3.00", 1},
    {"PasteReplacesTheSelection", "12.34", 2, 0, 5, Op::Paste, "7", "7.00", 1},
};

class NumericEditRules : public ::testing::TestWithParam<EditCase> {};

TEST_P(NumericEditRules, GiveTextAndCaret)
{
    const EditCase &row = GetParam();
    NumericEditModel model(row.separator);
    // The decimals come first because setting them writes the text anew in that format; the row's
    // text must go in after that, and the selection last, since it refers to that text.
    model.setDecimals(row.decimals);
    model.setText(row.text);
    // A typed digit first deletes the selection. With "12" selected in "12.34", that leaves
    // "0.34", and 7 then replaces the leading zero: "7.34" with the caret at 1.
    model.setSelection(row.selStart, row.selLength);
    switch (row.op) {
    case Op::Type:
        // The cast keeps a byte above 0x7f from being widened as a negative number.
        for (const char *c = row.input; *c; ++c)
            model.typeChar(static_cast<unsigned char>(*c));
        break;
    case Op::Delete:
        model.deleteForward();
        break;
    case Op::Paste:
        // Pasting "1a2.5" over "0.00" at 0 goes through "1.00", drops the letter, makes "12.00",
        // jumps past the separator and overwrites the first decimal: "12.50" with the caret at 4.
        model.paste(row.input);
        break;
    }
    EXPECT_EQ(model.text(), row.expected);
    EXPECT_EQ(model.caret(), row.expectedCaret);
    // No row may leave a selection behind, even when its edit changes nothing, as with a separator
    // typed over selected digits.
    EXPECT_EQ(model.selectionLength(), 0);
}

INSTANTIATE_TEST_SUITE_P(Rows, NumericEditRules, ::testing::ValuesIn(kEditCases),
                         [](const auto &row) { return std::string(row.param.name); });

TEST(NumericEditModel, StartsAtZeroWithTwoDecimals)
{
    NumericEditModel model;
    EXPECT_EQ(model.text(), "0.00");
    EXPECT_EQ(model.decimals(), 2);
    EXPECT_EQ(model.value(), 0.0);
}

TEST(NumericEditModel, DecimalsAreClampedAndTheValueShownAgain)
{
    NumericEditModel model;
    model.setValue(12.34);
    model.setDecimals(-1);
    EXPECT_EQ(model.decimals(), 0);
    // The fraction is lost for good here: going back up to 9 decimals shows zeros, because the
    // value is read from the text and not remembered beside it.
    EXPECT_EQ(model.text(), "12");
    model.setDecimals(12);
    EXPECT_EQ(model.decimals(), 9);
    EXPECT_EQ(model.text(), "12.000000000");
}

TEST(NumericEditModel, TextWithoutNumberHasNoValueAndShowsAsZeroInANewFormat)
{
    NumericEditModel model;
    model.setText("abc");
    // No value is different from zero: callers get an empty optional and must test it before use.
    EXPECT_EQ(model.value(), std::nullopt);
    model.setDecimals(1);
    EXPECT_EQ(model.text(), "0.0");
}

TEST(NumericEditModel, ValueThatNoFormatShowsLeavesTheText)
{
    NumericEditModel model;
    model.setValue(1.5);
    // Neither a NaN nor an infinity can be written in the format, so both calls leave "1.50" in
    // place.
    model.setValue(std::numeric_limits<double>::quiet_NaN());
    model.setValue(std::numeric_limits<double>::infinity());
    EXPECT_EQ(model.text(), "1.50");
}

TEST(NumericEditModel, OutOfRangeOnlyWhenARangeIsSet)
{
    NumericEditModel model;
    model.setValue(-125.7);
    EXPECT_FALSE(model.isOutOfRange()) << "MinValue = MaxValue: no range";
    // Setting only the maximum makes the two bounds differ, which switches the check on; -125.7
    // then lies below the minimum.
    model.setMaxValue(100);
    EXPECT_TRUE(model.isOutOfRange());
    model.setValue(100);
    EXPECT_FALSE(model.isOutOfRange()) << "the bounds belong to the range";
    model.setText("x");
    EXPECT_TRUE(model.isOutOfRange()) << "a text without number is no valid entry";
}

TEST(NumericEditModel, CutReturnsTheSelectionAndDeletesIt)
{
    NumericEditModel model;
    model.setValue(12.34);
    // Selects the two decimals, "34". Cutting them leaves zeros in their place, so the text still
    // has two decimals, and the second cut finds no selection.
    model.setSelection(3, 2);
    EXPECT_EQ(model.cut(), "34");
    EXPECT_EQ(model.text(), "12.00");
    EXPECT_EQ(model.cut(), "") << "nothing selected";
}

TEST(NumericEditModel, ReadOnlyTextChangesByNoEdit)
{
    NumericEditModel model;
    model.setValue(12.34);
    model.setReadOnly(true);
    // With a selection in place each call below would have something to remove or replace, so the
    // unchanged text shows that every one of them is refused.
    model.setSelection(0, 2);
    model.typeChar('7');
    model.typeChar(NumericEditModel::kBackspace);
    model.deleteForward();
    model.deleteSelection();
    model.paste("9");
    // Cut returns nothing as well: it must not hand out text that it did not remove.
    EXPECT_EQ(model.cut(), "");
    EXPECT_EQ(model.text(), "12.34");
}

TEST(NumericEditModel, ControlCharactersOtherThanBackspaceChangeNothing)
{
    NumericEditModel model;
    model.setValue(12.34);
    model.setSelection(0, 5);
    // These include the codes that Ctrl+C, Ctrl+V and Ctrl+X produce. An ordinary letter deletes
    // the selection even though it is dropped itself, so without this rule copying would wipe the
    // selected text.
    for (const char32_t control : {U'\x03', U'\x16', U'\x18', U'\r', U'\x1b', U'\x7f'})
        model.typeChar(control);
    EXPECT_EQ(model.text(), "12.34");
    EXPECT_EQ(model.selectionLength(), 5);
}

// Whatever is typed, deleted or pasted into a formatted number, it stays a number in the
// format, and nothing reaches past the text.
TEST(NumericEditModel, EveryEditKeepsTheFormat)
{
    // A fixed seed makes a failure come back on the next run with the same standard library.
    std::mt19937 random(20405);
    // Besides what the format accepts, this holds a letter and a comma, which is not the separator
    // here, so refused characters are mixed in with the others.
    const std::string typed = "0123456789-.\bx,";
    for (int decimals : {0, 2, 4}) {
        // Without decimals there must be no separator either; with 2 the pattern is
        // -?[0-9]+\.[0-9]{2}, so exactly two digits have to follow it.
        const std::regex format(decimals == 0 ? std::string("-?[0-9]+")
                                              : "-?[0-9]+\\.[0-9]{" + std::to_string(decimals) + "}");
        NumericEditModel model;
        model.setDecimals(decimals);
        model.setValue(-3.25);
        for (int step = 0; step < 5000; ++step) {
            const int length = static_cast<int>(model.text().size());
            // The start may lie one past the end of the text, and start plus count further still,
            // so the model itself has to keep the selection inside.
            const int start = std::uniform_int_distribution<int>(0, length + 1)(random);
            // About one step in three asks for a selection; the others only place the caret.
            const int count = std::uniform_int_distribution<int>(0, 2)(random) == 0
                                  ? std::uniform_int_distribution<int>(0, length)(random)
                                  : 0;
            model.setSelection(start, count);
            // Deleting, pasting and cutting get one chance in six each, and typing gets the other
            // three.
            switch (std::uniform_int_distribution<int>(0, 5)(random)) {
            case 0:
                model.deleteForward();
                break;
            case 1:
                // Pastes two characters, picked independently, so pairs such as "--" or a
                // separator with a digit come up.
                model.paste(std::string(1, typed[random() % typed.size()]) + typed[random() % typed.size()]);
                break;
            case 2:
                model.cut();
                break;
            default:
                model.typeChar(static_cast<unsigned char>(typed[random() % typed.size()]));
            }
            // Checked after each step, so the message names the edit that broke the format and not
            // a later one.
            ASSERT_TRUE(std::regex_match(model.text(), format)) << model.text() << " at step " << step;
            ASSERT_LE(model.caret(), static_cast<int>(model.text().size()));
            // Tests that there is a value, not that it differs from zero.
            ASSERT_TRUE(model.value()) << model.text();
        }
    }
}

// Texts set from outside need not be numbers; the rules must still stay inside them.
TEST(NumericEditModel, EditsOnAnyTextStayInsideIt)
{
    std::mt19937 random(7);
    const std::string bytes = "0-.\b9a";
    // Empty text, lone signs and separators, and numbers without an integer part or fraction. The
    // last is one letter in two bytes of UTF-8, which an edit may split.
    for (const char *text : {"", "-", ".", "..", "-.", "a", "-0", "5", ".5", "\xc3\xa9"}) {
        for (int decimals : {0, 2, 9}) {
            NumericEditModel model;
            model.setDecimals(decimals);
            // Set after the decimals, as those would turn the text into a formatted zero. The
            // number of decimals may therefore disagree with the text, which is the case wanted
            // here.
            model.setText(text);
            for (int step = 0; step < 300; ++step) {
                const int length = static_cast<int>(model.text().size());
                // The start can be the end of the text and the length 1, which again reaches one
                // past it.
                model.setSelection(std::uniform_int_distribution<int>(0, length)(random),
                                   std::uniform_int_distribution<int>(0, 1)(random));
                // Steps 0, 7, 14 and so on delete forward; the others type, and one of the
                // characters typed is Backspace.
                if (step % 7 == 0)
                    model.deleteForward();
                else
                    model.typeChar(static_cast<unsigned char>(bytes[random() % bytes.size()]));
                ASSERT_GE(model.caret(), 0);
                // The caret may stand at the end of the text, and a selection starting at it must
                // end there at the latest.
                ASSERT_LE(model.caret() + model.selectionLength(), static_cast<int>(model.text().size()));
            }
        }
    }
}

struct FormatCase {
    const char *name;
    double value;
    int decimals;
    char separator;
    const char *expected; // nullptr: no text
};

void PrintTo(const FormatCase &row, std::ostream *out)
{
    *out << row.name;
}

// Rounding follows the decimal digits a number is written with. The double for 1.005 lies slightly
// below it, so rounding the stored value would give 1.00 and not 1.01; 0.995 is the same case with
// a carry. A negative number that rounds to zero loses its sign. The value 1e20 does not fit a
// 64-bit integer, so it shows that the digits do not pass through one.
const FormatCase kFormatCases[] = {
    {"TwoDecimals", 12.34, 2, '.', "12.34"},
    {"Zero", 0, 2, '.', "0.00"},
    {"NoMinusZero", -0.001, 2, '.', "0.00"},
    {"HalfRoundsAwayFromZero", 1.005, 2, '.', "1.01"},
    {"HalfRoundsAwayFromZeroNegative", -2.5, 0, '.', "-3"},
    {"CarryIntoTheIntegerPart", 0.995, 2, '.', "1.00"},
    {"Comma", 1234567.891, 1, ',', "1234567,9"},
    {"PaddedFraction", -12.3, 3, '.', "-12.300"},
    {"LargeWithoutExponent", 1e20, 0, '.', "100000000000000000000"},
    {"Tiny", 5e-324, 2, '.', "0.00"},
    {"NaN", std::numeric_limits<double>::quiet_NaN(), 2, '.', nullptr},
    {"Infinity", -std::numeric_limits<double>::infinity(), 2, '.', nullptr},
};

class NumberFormat : public ::testing::TestWithParam<FormatCase> {};

TEST_P(NumberFormat, ShowsTheValue)
{
    const FormatCase &row = GetParam();
    const auto text = formatNumber(row.value, row.decimals, row.separator);
    // Must come before the comparison below, since a std::string cannot be built from a null
    // pointer.
    if (!row.expected) {
        EXPECT_EQ(text, std::nullopt);
        return;
    }
    EXPECT_EQ(text, std::string(row.expected));
}

INSTANTIATE_TEST_SUITE_P(Rows, NumberFormat, ::testing::ValuesIn(kFormatCases),
                         [](const auto &row) { return std::string(row.param.name); });

TEST(NumberParse, ReadsNumbersWithTheSeparatorOnly)
{
    // Compared exactly, so the result has to be the same double the compiler makes of the literal.
    EXPECT_EQ(parseNumber("12.34", '.'), 12.34);
    EXPECT_EQ(parseNumber(" -1.5 ", '.'), -1.5);
    EXPECT_EQ(parseNumber("+2", '.'), 2.0);
    EXPECT_EQ(parseNumber("1e3", '.'), 1000.0);
    EXPECT_EQ(parseNumber(".5", '.'), 0.5);
    EXPECT_EQ(parseNumber("1,5", ','), 1.5);
    // Digits have to be there and nothing but blanks may surround the number, so "12a" fails as a
    // whole and does not give 12. The words for infinity and NaN are refused, and so is 1e999,
    // which is too large for a double.
    for (const char *text : {"", " ", "-", "abc", "inf", "-nan", "1.2.3", "12a", "1e999"})
        EXPECT_EQ(parseNumber(text, '.'), std::nullopt) << text;
    EXPECT_EQ(parseNumber("1.5", ','), std::nullopt) << "a point is no comma";
}

} // namespace
} // namespace qvx
