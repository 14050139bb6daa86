// The error-file and find-result line forms, as tables of lines and where they lead.
#include "ide/build/core/errorlines.h"

#include <ostream>

#include <gtest/gtest.h>

namespace qvx {

std::ostream &operator<<(std::ostream &out, const SourceLocation &l)
{
    return out << '"' << l.fileName << "\" line " << l.range.line << " columns " << l.range.firstColumn
               << ".." << l.range.lastColumn;
}

namespace {

// One row is one test. The name becomes the test's suffix, so it must be unique in the table and
// hold only letters, digits or underscores. An empty expected value means that the line leads
// nowhere.
struct ErrorLine {
    const char *name;
    std::string line;
    std::optional<SourceLocation> expected;
};

// This must stay above kErrorLines: its size is used there for an expected column, and objects in
// one file are initialized in the order of their definition.
const std::string kFormA = "Error[113]   /p/main.asm 12 : Symbol not previously defined (x)";

// The expected range is line, first column, last column, counted from 0. For form A the last
// column is the length of the message line minus one: "error[2] /p/a.c 7 : x" has 21 characters,
// hence 20. The blank before the ':' is skipped as the "one character", so "ERROR[1] /p/a.c 9 "
// reads its number even without a colon. Backslashes in a file name come back as slashes in both
// forms.
const ErrorLine kErrorLines[] = {
    // Form B: the file in double quotes, then "line(first,last)" before the ':'.
    {"FormBWithColumns", R"(*** Error 12 "/p/main.c" Line 5(3,8): Undefined identifier   x)",
     SourceLocation{"/p/main.c", {4, 2, 7}}},
    {"FormBStoredNameWithBackslashes", R"(*** Error 12 "C:\p\main.c" Line 5(3,8): Undefined)",
     SourceLocation{"C:/p/main.c", {4, 2, 7}}},
    {"FormBWithoutColumns", R"(>>> Warning 203 "/p/main.c" Line 17: Condition always TRUE)",
     SourceLocation{"/p/main.c", {16, -2, -2}}},
    {"FormBDash", R"(--- Info 300 "/p/inc/x.h" Line 2(1,4): Note)", SourceLocation{"/p/inc/x.h", {1, 0, 3}}},
    {"FormBMessageWithColonsAfter", R"(*** Error 7 "/p/a.c" Line 9(2,3): expected ':' here: x)",
     SourceLocation{"/p/a.c", {8, 1, 2}}},
    {"FormBNoBlankBeforeToken", R"(*** Error 7 "/p/a.c"9(2,3): x)", SourceLocation{"/p/a.c", {8, 1, 2}}},
    {"DotLineWithQuoteAsFifthCharacter", R"(... "/p/main.c" Line 3(1,2): x = 1;)",
     SourceLocation{"/p/main.c", {2, 0, 1}}},
    {"DotLineWithoutQuoteAsFifthCharacter", R"(.... "/p/main.c" Line 3(1,2): x)", std::nullopt},
    {"ShortDotLine", ". \"", std::nullopt},
    // Form A: after ']' the file, a blank, the number, one character and ':'.
    {"FormA", kFormA, SourceLocation{"/p/main.asm", {11, -1, static_cast<int>(kFormA.size()) - 1}}},
    {"FormALowerCase", "error[2] /p/a.c 7 : x", SourceLocation{"/p/a.c", {6, -1, 20}}},
    {"FormAWithoutColonRunsToTheEnd", "ERROR[1] /p/a.c 9 ", SourceLocation{"/p/a.c", {8, -1, 17}}},
    {"FormABackslashes", "Error[1] p\\a.c 3 : x", SourceLocation{"p/a.c", {2, -1, 19}}},
    // The first ':' after ']' ends the number, so a drive letter cuts the line short.
    {"FormADriveColon", "Error[1] c:\\p\\a.c 3 : x", std::nullopt},
    // Lines that fit no form lead nowhere.
    {"NotInstalledLine", R"(Error: The selected compiler: "ZKY" is not installed on this PC)", std::nullopt},
    {"FormAWithoutBracket", "Error 12 /p/a.c 3 : x", std::nullopt},
    {"FormANothingAfterBracket", "Error]", std::nullopt},
    {"FormATooShortBeforeColon", "Error] :", std::nullopt},
    {"FormANoBlankBeforeNumber", "Error]x1 : t", std::nullopt},
    {"FormANumberNotANumber", "Error[1] /p/a.c x1 : t", std::nullopt},
    {"FormANoFileName", "Error[1] 12 : t", std::nullopt},
    {"FormBNoClosingQuote", R"(*** Error 1 "/p/main.c Line 5(3,8): x)", std::nullopt},
    {"FormBEmptyFileName", R"(*** Error 1 "" Line 5(3,8): x)", std::nullopt},
    {"FormBNoColon", R"(*** Error 1 "/p/main.c" Line 5(3,8))", std::nullopt},
    {"FormBColonRightAfterName", R"(*** Error 1 "/p/a.c": x)", std::nullopt},
    {"FormBNoComma", R"(*** Error 1 "/p/a.c" Line 5(3): x)", std::nullopt},
    {"FormBNoLastColumn", R"(*** Error 1 "/p/a.c" Line 5(3,): x)", std::nullopt},
    {"FormBOnlyParenthesis", R"(*** Error 1 "/p/a.c" Line (: x)", std::nullopt},
    {"FormBTokenNotANumber", R"(*** Error 1 "/p/a.c" Line five: x)", std::nullopt},
    {"FormBNumberTooLarge", R"(*** Error 1 "/p/a.c" Line 99999999999(1,2): x)", std::nullopt},
    {"FormBBlankBeforeColon", R"(*** Error 1 "/p/a.c" Line 5 : x)", std::nullopt},
    {"TryAnswer", "- Try ZKE", std::nullopt},
    {"Summary", "      2 Errors,  0 Warnings.", std::nullopt},
    {"Empty", "", std::nullopt},
};

class ErrorLineForms : public ::testing::TestWithParam<ErrorLine> {};

// Optionals are compared whole, so a row fails both when a place is missing and when one is found
// that should not be. The line is added to the failure message because the expected value does not
// show it.
TEST_P(ErrorLineForms, LeadToTheReportedPlace)
{
    EXPECT_EQ(ErrorLineLocation(GetParam().line), GetParam().expected) << GetParam().line;
}

INSTANTIATE_TEST_SUITE_P(Rows, ErrorLineForms, ::testing::ValuesIn(kErrorLines),
                         [](const auto &row) { return std::string(row.param.name); });

// The expected value has a range but no file name, as FindResultRange reads just the position and
// OpenFindResult is told the file by its caller.
struct FindLine {
    const char *name;
    std::string line;
    std::optional<TextRange> expected;
};

const FindLine kFindLines[] = {
    {"AsFindInFilesWritesIt", R"(... "/p/main.c" Line 12(5,9): int  x = a: b;)", TextRange{11, 4, 8}},
    {"OtherMarker", R"(*** "/p/main.c" Line 1(1,2): x)", TextRange{0, 0, 1}},
    {"NameWithBlanksAndColons", R"(... "/p/my dir/a:b.c" Line 3(2,4): y)", TextRange{2, 1, 3}},
    {"NoLineWord", R"(... "/p/main.c" 12(5,9): x)", std::nullopt},
    {"NoColon", R"(... "/p/main.c" Line 12(5,9))", std::nullopt},
    {"NoParenthesis", R"(... "/p/main.c" Line 12: x)", std::nullopt},
    {"NoComma", R"(... "/p/main.c" Line 12(5): x)", std::nullopt},
    {"BlankBeforeColon", R"(... "/p/main.c" Line 12(5,9) : x)", std::nullopt},
    {"ColonAtOnce", "...\" Line :", std::nullopt},
    {"NotAMarkedLine", R"(x "/p/main.c" Line 12(5,9): x)", std::nullopt},
};

class FindResultForm : public ::testing::TestWithParam<FindLine> {};

// The range is checked without opening anything; errorjump_test.cpp covers the use of such a line
// by the main window.
TEST_P(FindResultForm, GivesTheFoundStretch)
{
    EXPECT_EQ(FindResultRange(GetParam().line), GetParam().expected) << GetParam().line;
}

INSTANTIATE_TEST_SUITE_P(Rows, FindResultForm, ::testing::ValuesIn(kFindLines),
                         [](const auto &row) { return std::string(row.param.name); });

// The replacement is fixed and does not go by tab stops: two tabs in a row give six blanks
// whatever column they start in.
TEST(FindResultText, EachTabIsThreeBlanks)
{
    EXPECT_EQ(FindResultDisplayText("... \"/p/a.c\" Line 2(2,3): \tx\t\t= 1;"),
              "... \"/p/a.c\" Line 2(2,3):    x      = 1;");
    EXPECT_EQ(FindResultDisplayText(""), "");
}

// Both numbers are read from the same line by separate functions with different conditions, so a
// row can have one, both or neither.
struct NumberedLine {
    const char *name;
    std::string line;
    std::optional<std::uint16_t> help;  // "Help on this message"
    std::optional<std::int32_t> number; // ErrorNumber
};

const NumberedLine kNumberedLines[] = {
    {"CompilerError", R"(*** Error 12 "/p/main.c" Line 5(3,8): Undefined)", 1012, 12},
    {"WarningHasNoErrorWord", R"(>>> Warning 250 "/p/main.c" Line 5: x)", std::nullopt, std::nullopt},
    {"ErrorAndErrorsWord", R"(*** Error 5 "/p/main.c" Line 1: 2 ERRORS)", 1005, std::nullopt},
    {"ErrorsAnyCase", "      1 Errors,  0 Warnings.", std::nullopt, std::nullopt},
    {"FormALine", "Error[113] /p/a.asm 12 : x", std::nullopt, 113},
    {"ErrorFoundInAnyCase", "- error 77 somewhere", std::nullopt, 77},
    {"DigitFurtherOn", R"(*** Error "/p/x.c" Line 5: y)", 1005, 5},
    {"NoDigitAfterError", R"(*** Error "/p/x.c": y)", std::nullopt, std::nullopt},
    {"DotLineHasNoHelp", R"(.   "Error 12" Line 1: x)", std::nullopt, 12},
    {"LargestHelpNumber", "*** Error 64535", 65535, 64535},
    {"HelpNumberBeyondSixteenBits", "*** Error 64536", std::nullopt, 64536},
    {"NumberBeyondThirtyTwoBits", "*** Error 99999999999", std::nullopt, std::nullopt},
    {"Empty", "", std::nullopt, std::nullopt},
};

class MessageNumbers : public ::testing::TestWithParam<NumberedLine> {};

// Checking both functions on each row keeps their differences visible, such as form A lines having
// an error number but no help.
TEST_P(MessageNumbers, ForHelpAndForErrorNumber)
{
    EXPECT_EQ(MessageHelpNumber(GetParam().line), GetParam().help) << GetParam().line;
    EXPECT_EQ(ErrorNumberOfLine(GetParam().line), GetParam().number) << GetParam().line;
}

INSTANTIATE_TEST_SUITE_P(Rows, MessageNumbers, ::testing::ValuesIn(kNumberedLines),
                         [](const auto &row) { return std::string(row.param.name); });

} // namespace
} // namespace qvx
