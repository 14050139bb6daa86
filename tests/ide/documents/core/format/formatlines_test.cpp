// Formatting whole documents and selections: indentation, braces, long lines, keyword case and
// the rules that look at neighbouring lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ide/documents/core/format/formatter.h"

namespace qvx {
namespace {

using Lines = std::vector<std::string>;

// Keyword case is beside the point in most rows: lower case leaves lower-case text alone.
FormatOptions plain()
{
    FormatOptions options;
    // The default is upper case: with a bare FormatOptions{}, "int x=y;" becomes "INT x=y;".
    options.keywordsUpperCase = false;
    return options;
}

// The flag decides the blank before a joined brace: true gives "while (1) {", false gives "while
// (1){".
FormatOptions trailing(bool braces)
{
    FormatOptions options = plain();
    options.trailBrace = true;
    options.spaceBraces = braces;
    return options;
}

Lines format(const Lines &lines, const FormatOptions &options = plain())
{
    // -1 for both bounds stands for the whole document instead of a selection.
    return FormatLines(lines, -1, -1, options);
}

struct Row {
    const char *name;
    Lines input;
    FormatOptions options;
    Lines expected;
};

// Without the inserted blank lines the expected output shows indentation alone; even the empty
// line after a last "}" is gone.
FormatOptions noBlankLines()
{
    FormatOptions options = plain();
    options.blankLinesBetweenBlocks = false;
    return options;
}

// Switched off, the option takes existing blanks away instead of leaving them: "  x = y+z ;"
// becomes "  x=y+z;".
FormatOptions noOperators()
{
    FormatOptions options = plain();
    options.spaceOperators = false;
    return options;
}

// Only lines that start with a blank are respaced; one that starts in the first column keeps its
// inner text, apart from keyword case. A block indents by 3, and a closing brace is followed by an
// empty line, even at the end of the document. The empty line due after a one-statement body is
// taken back when a "}" comes next.
const Row kRows[] = {
    {"IndentedLineRespaced", {"  x=y+z;"}, plain(), {"  x = y + z;"}},
    {"IndentedLineWithoutOperators", {"  x = y+z ;"}, noOperators(), {"  x=y+z;"}},
    {"BlankBeforeSemicolonAndCommaRemoved", {"  f(a ,b) ;"}, plain(), {"  f (a, b);"}},
    {"FirstColumnLineNotRespaced", {"x=y+z ;"}, plain(), {"x=y+z ;"}},
    {"FirstColumnLineStillKeywordCased", {"int x=y;"}, FormatOptions{}, {"INT x=y;"}},
    {"DoubledOperatorsTogether", {"  i++;a<<2;"}, plain(), {"  i ++; a << 2;"}},
    {"TrailingBraceJoinsWithBlank", {"while (1)", "{", "x;", "}"}, trailing(true),
     {"while (1) {", "   x;", "}", ""}},
    {"TrailingBraceJoinsWithoutBlank", {"while (1)", "{", "x;", "}"}, trailing(false),
     {"while (1){", "   x;", "}", ""}},
    {"BraceSplitFromItsLine", {"while (1) {", "x;", "}"}, plain(), {"while (1)", "{", "   x;", "}", ""}},
    {"BraceSplitKeepsIndentation", {"void f(void)", "{", "while (1) {", "x;", "}", "}"}, plain(),
     {"void f(void)", "{", "   while (1)", "   {", "      x;", "   }", "}", ""}},
    {"TextAfterBraceGetsItsOwnLine", {"f()", "{ x; y; }"}, plain(), {"f()", "{", "   x; y;", "}", ""}},
    {"TextBeforeClosingBraceGetsItsOwnLine", {"{", "x; }", "y;"}, plain(), {"{", "   x;", "}", "", "y;"}},
    {"ElseBetweenBraces", {"if (a) {", "x;", "} else {", "y;", "}"}, plain(),
     {"if (a)", "{", "   x;", "} else", "{", "   y;", "}", ""}},
    {"ElseBetweenTrailingBraces", {"if (a) {", "x;", "} else {", "y;", "}"}, trailing(true),
     {"if (a) {", "   x;", "} else {", "   y;", "}", ""}},
    {"ClosingBraceTakesBackBlankLine", {"{", "if (a)", "x;", "}"}, plain(), {"{", "   if (a)", "      x;", "}", ""}},
    {"EmptyAndOneBlankLinesDropped", {"a;", "", " ", "\t", "b;"}, noBlankLines(), {"a;", "b;"}},
    {"EmptyDocument", {}, plain(), {}},
};

class FormatRows : public ::testing::TestWithParam<Row> {};

TEST_P(FormatRows, GiveExpectedLines)
{
    EXPECT_EQ(format(GetParam().input, GetParam().options), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, FormatRows, ::testing::ValuesIn(kRows),
                         [](const auto &row) { return std::string(row.param.name); });

TEST(FormatLines, KeywordCaseChangesFirstWholeWordOfEachKeyword)
{
    // Each keyword changes once per line, at its first whole word, so the second "int" stays as it
    // was.
    EXPECT_EQ(format({"int x; int y;"}, FormatOptions{}), Lines{"INT x; int y;"});
    // Comments are not left out of the search: the "do" inside this one is changed too.
    EXPECT_EQ(format({"unsigned int x; return sizeof(x); /* do it */"}, FormatOptions{}),
              Lines{"UNSIGNED INT x; RETURN SIZEOF(x); /* DO it */"});
    // "interior" is no whole word match for INT, so the first hit is the later "Int"; "int16" and
    // "_int24" match as keywords of their own.
    EXPECT_EQ(format({"int16 interior; Int i; _int24 k;"}, FormatOptions{}),
              Lines{"INT16 interior; INT i; _INT24 k;"});
    EXPECT_EQ(format({"INT X; Return Y; VOID"}, plain()), Lines{"int X; return Y; void"});
}

TEST(FormatLines, KeywordTableHasItsOrderAndSize)
{
    // This has to be an ASSERT, because a shorter table would make the index 20 below read past
    // its end. A keyword added to the table changes the 45, and one put before INT also moves the
    // 20.
    ASSERT_EQ(kFormatKeywords.size(), 45u);
    EXPECT_EQ(kFormatKeywords.front(), "ADDRESSMOD");
    EXPECT_EQ(kFormatKeywords[20], "INT");
    EXPECT_EQ(kFormatKeywords.back(), "WHILE");
}

TEST(FormatLines, LongLineSplitAfterColumn79)
{
    FormatOptions options = plain();
    options.splitLongLines = true;
    // The line is 3 + 97 + 1 = 101 characters long. The first part takes 79 columns, 3 blanks and
    // 76 letters; the remaining 21 letters and the semicolon get the same 3 blanks again.
    const std::string body(97, 'a');
    const Lines out = format({"f()", "{", "   " + body + ";", "}"}, options);
    // Five lines of code, with the long one counted twice, and the empty line after "}".
    ASSERT_EQ(out.size(), 6u);
    EXPECT_EQ(out[2], "   " + std::string(76, 'a'));
    EXPECT_EQ(out[3], "   " + std::string(21, 'a') + ";");
    // An 80-character line is not long.
    EXPECT_EQ(format({std::string(80, 'b')}, options), Lines{std::string(80, 'b')});
}

TEST(FormatLines, LongLineCutNeverSplitsUtf8Sequence)
{
    FormatOptions options = plain();
    options.splitLongLines = true;
    const std::string e = "\xC3\xA9"; // two bytes straddling the cut after byte 79
    // Byte 79 is the first half of the two-byte character, so the cut moves back to 78 and the
    // character goes to the next line whole.
    const Lines out = format({std::string(78, 'a') + e + std::string(20, 'b')}, options);
    EXPECT_EQ(out, (Lines{std::string(78, 'a'), e + std::string(20, 'b')}));
    // A lone byte of another code page is one character: the cut stays after byte 79.
    const Lines latin = format({std::string(78, 'a') + "\xE9\xE9" + std::string(20, 'b')}, options);
    // 0xE9 would be a lead byte in UTF-8, but no continuation byte (0x80 to 0xBF) follows either
    // of the two, so neither starts a sequence.
    EXPECT_EQ(latin, (Lines{std::string(78, 'a') + "\xE9", "\xE9" + std::string(20, 'b')}));
}

TEST(FormatLines, VeryLongLineSplitsIntoManyParts)
{
    FormatOptions options = plain();
    options.splitLongLines = true;
    const Lines out = format({std::string(1000, 'x')}, options);
    // Twelve parts of 79 make 948 characters, and the last 52 form the thirteenth.
    ASSERT_EQ(out.size(), 13u);
    for (const std::string &line : out)
        EXPECT_LE(line.size(), 80u);
}

TEST(FormatLines, SelectionLeavesEveryOtherLineAlone)
{
    const Lines input = {"int f(int a)", "{", "  if(a)", "  {", "  x=1 ;", "  }", "  y=2 ;", "}", "  z=3 ;"};
    const Lines out = FormatLines(input, 3, 5, FormatOptions{});
    // The lines before the selection set the indentation: "if(a)" stays where it was, but its
    // block opens at 3 blanks. Context rules do not apply to a selection.
    EXPECT_EQ(out, (Lines{"int f(int a)", "{", "  if(a)", "   {", "      x = 1;", "   }", "", "  y=2 ;", "}",
                          "  z=3 ;"}));
}

TEST(FormatLines, SelectionNumbersAreClampedAndOrdered)
{
    const Lines input = {"a;", "  b ;", "  c ;"};
    // 2 and 1 are swapped to 1 and 2; below, 99 is brought down to the last line, 2. Both calls
    // therefore format the same two lines.
    EXPECT_EQ(FormatLines(input, 2, 1, plain()), (Lines{"a;", "  b;", "  c;"}));
    EXPECT_EQ(FormatLines(input, 1, 99, plain()), (Lines{"a;", "  b;", "  c;"}));
}

TEST(FormatLines, SelectionStartingWithTrailingBraceDoesNotReachBack)
{
    // The "{" has no output line of its own run before it: it is written as it stands.
    const Lines input = {"while (1)", "{", "x;", "}"};
    // As a whole document the same four lines do get their brace joined. Here "while (1)" lies
    // outside the selection and must not change.
    EXPECT_EQ(FormatLines(input, 1, 3, trailing(true)), (Lines{"while (1)", "{", "   x;", "}", ""}));
}

TEST(FormatLines, BlankLineAfterPreprocessorLines)
{
    const Lines input = {"#include \"a.h\"", "#define X 1", "int x;", "#if X", "#endif"};
    // The empty line marks the change between directives and code, in both directions;
    // neighbouring directives stay together.
    EXPECT_EQ(format(input), (Lines{"#include \"a.h\"", "#define X 1", "", "int x;", "", "#if X", "#endif"}));
    EXPECT_EQ(format(input, noBlankLines()), (Lines{"#include \"a.h\"", "#define X 1", "int x;", "#if X", "#endif"}));
}

TEST(FormatLines, OneStatementIndent)
{
    // A header without a brace moves the next line in by 3, and headers in a row add up: "z = 3;"
    // stands at 9 blanks. That one statement ends both, so "w = 4;" is back at 3.
    const Lines input = {"void f(void)", "{", "if (a)", "x = 1;", "y = 2;", "for (;;)", "if (b)", "z = 3;", "w = 4;", "}"};
    EXPECT_EQ(format(input), (Lines{"void f(void)", "{", "   if (a)", "      x = 1;", "", "   y = 2;",
                                    "   for (;;)", "      if (b)", "         z = 3;", "", "   w = 4;", "}", ""}));
    EXPECT_EQ(format(input, noBlankLines()),
              (Lines{"void f(void)", "{", "   if (a)", "      x = 1;", "   y = 2;", "   for (;;)", "      if (b)",
                     "         z = 3;", "   w = 4;", "}"}));
}

TEST(FormatLines, BlankLineBeforeNewBlockAfterStatement)
{
    const Lines input = {"f()", "{", "x = 1;", "while (x)", "x--;", "}"};
    // "x--;" stays closed up because its input starts in the first column; an indented "i++;"
    // would become "i ++;".
    EXPECT_EQ(format(input), (Lines{"f()", "{", "   x = 1;", "", "   while (x)", "      x--;", "}", ""}));
}

TEST(FormatLines, ContextRulesStartAfterFirstNonEmptyLine)
{
    // Nothing before the first line: no blank line is put at the top, whatever comes first.
    EXPECT_EQ(format({"", "#define A", "x;"}), (Lines{"#define A", "", "x;"}));
    // The first line has no neighbour, but it counts as one for the second, so "if (a)" gets its
    // empty line.
    EXPECT_EQ(format({"x;", "if (a)"}), (Lines{"x;", "", "if (a)"}));
}

TEST(FormatLines, UnbalancedBracesNeverBreakTheRun)
{
    // A "}" with no open block goes to column 0; the indentation never goes below 0.
    EXPECT_EQ(format({"  }", "  }", "x;"}), (Lines{"}", "}", "", "x;"}));
    // Open blocks without end: the indentation stops growing.
    const Lines out = format(Lines(500, "{"));
    std::size_t widest = 0;
    for (const std::string &line : out)
        widest = std::max(widest, line.size());
    // At 3 blanks a level, 500 open blocks would reach about 1500 columns. The bound proves that
    // there is a cap without fixing its exact value.
    EXPECT_LE(widest, 250u);
}

TEST(FormatLines, LongLinesWithDeepIndentationEnd)
{
    FormatOptions options = plain();
    options.splitLongLines = true;
    // A hundred levels can ask for more blanks than a line may hold. Each split must still use up
    // some of the text, or the splitting would never end.
    Lines input(100, "{");
    input.push_back(std::string(300, 'x'));
    // Here the cut column falls inside the 203 leading blanks, before any text.
    input.push_back("   " + std::string(200, ' ') + "y;");
    const Lines out = format(input, options);
    // The 102 input lines must each leave at least one line; the main point is that the call
    // returns at all.
    EXPECT_GE(out.size(), 102u);
}

TEST(FormatLines, HugeLineFullOfBraces)
{
    std::string line = "int a[] = ";
    // This makes one line of about 120,000 characters with 20,000 pairs of braces, each of them a
    // place where the line may be broken.
    for (int i = 0; i < 20000; ++i)
        line += "{1,2},";
    line += ";";
    // Both brace styles are run, since one leaves the brace on its own line and the other joins it
    // to the line before. Only finishing and some splitting are checked.
    for (const FormatOptions &options : {plain(), trailing(true)}) {
        const Lines out = format({line}, options);
        EXPECT_GT(out.size(), 1u);
    }
}

// Faults of the character rules, mended: each would have turned working code into broken code
// or misplaced a block.
TEST(FormatLinesMends, PendingOneStatementIndentsEndWithTheBlock)
{
    const Lines input = {"f()", "{", "for (i = 0; i < 8; i++)", "if (x & 1)", "{", "y++;", "z++;", "}", "w = 0;", "}"};
    // The block of the "if" opens at 6 and its text stands at 9. Its "}" ends the pending indents
    // of both "if" and "for", so "w = 0;" returns to 3 and not to 6.
    EXPECT_EQ(format(input, noBlankLines()),
              (Lines{"f()", "{", "   for (i = 0; i < 8; i++)", "      if (x & 1)", "      {", "         y++;",
                     "         z++;", "      }", "   w = 0;", "}"}));
}

TEST(FormatLinesMends, ElseBlockKeepsTheStatementIndentation)
{
    const Lines input = {"f()", "{", "if (a)", "if (b) {", "x;", "} else {", "y;", "}", "z;", "}"};
    // The "}" before "else" must not end the indent that "if (a)" began, or the second block would
    // drop to 3. Only after its own close does "z;" go back there.
    EXPECT_EQ(format(input, noBlankLines()),
              (Lines{"f()", "{", "   if (a)", "      if (b)", "      {", "         x;", "      } else", "      {",
                     "         y;", "      }", "   z;", "}"}));
}

TEST(FormatLinesMends, TrailingBraceNotJoinedWhereItWouldStopBeingCode)
{
    const FormatOptions options = trailing(true);
    // Joined to this line, the brace would become part of the comment and the block would lose its
    // opening.
    EXPECT_EQ(format({"while (1) // forever", "{", "}"}, options), (Lines{"while (1) // forever", "{", "}", ""}));
    EXPECT_EQ(format({"x = 1; /* start", "{", "}"}, options), (Lines{"x = 1; /* start", "{", "}", ""}));
    // A brace joined to a directive would belong to the directive and no longer to the code; after
    // the backslash below, it would become part of the macro.
    EXPECT_EQ(format({"#endif", "{", "}"}, options), (Lines{"#endif", "{", "}", ""}));
    EXPECT_EQ(format({"#define A \\", "{", "}"}, options), (Lines{"#define A \\", "{", "}", ""}));
    // A line whose braces were already counted keeps them to itself.
    EXPECT_EQ(format({"if (a) {", "} else", "{", "}", "}"}, options),
              (Lines{"if (a) {", "} else", "{", "}", "}", ""}));
    // A closed comment is no obstacle.
    EXPECT_EQ(format({"while (1) /* ever */", "{", "}"}, options), (Lines{"while (1) /* ever */ {", "}", ""}));
}

TEST(FormatLinesMends, PreprocessorLinesNotRespaced)
{
    // Elsewhere a call gets a blank before its parenthesis, as in "f (a, b)". In a #define that
    // blank would turn MAX into a macro without parameters, so only the indentation changes, from
    // 2 to 3.
    const Lines input = {"f()", "{", "  #define MAX(a,b) ((a)>(b)?(a):(b))", "  #include <a.h>", "}"};
    EXPECT_EQ(format(input, noBlankLines()),
              (Lines{"f()", "{", "   #define MAX(a,b) ((a)>(b)?(a):(b))", "   #include <a.h>", "}"}));
}

TEST(FormatLinesMends, PreprocessorLinesGetNoOneStatementIndent)
{
    const Lines input = {"#pragma config(A)", "#pragma config(B)", "void main(void)", "{", "x;", "}"};
    // Like "if (a)", a directive ends without a semicolon, yet the line after it must not be moved
    // in.
    EXPECT_EQ(format(input, noBlankLines()),
              (Lines{"#pragma config(A)", "#pragma config(B)", "void main(void)", "{", "   x;", "}"}));
}

TEST(FormatLinesMends, CodeTokensSurviveIndentedLines)
{
    // Blanks inside "->" or in the exponent of "1.5e-3" would break the code. "|=" is likewise
    // kept in one piece and gets no blanks around it.
    const Lines input = {"f()", "{", " p->x=1.5e-3;", " r|=0x10;", " a=1;/*x*/b=2;/*y*/", "}"};
    EXPECT_EQ(format(input, noBlankLines()),
              (Lines{"f()", "{", "   p->x = 1.5e-3;", "   r|=0x10;", "   a = 1; /*x*/b = 2; /*y*/", "}"}));
}

TEST(FormatLinesMends, PreprocessorBracesStayInTheirLine)
{
    // Moving these braces to lines of their own, without backslashes, would cut the macro short
    // and leave its value behind as loose code.
    const Lines input = {"#define INIT { 0, 0 }", "void f(void)", "{", "  #define ONE { 1 }", "x;", "}"};
    EXPECT_EQ(format(input, noBlankLines()),
              (Lines{"#define INIT { 0, 0 }", "void f(void)", "{", "   #define ONE { 1 }", "   x;", "}"}));
    // The function's brace is joined while those of the two macros stay as they are.
    EXPECT_EQ(format(input, trailing(false)), (Lines{"#define INIT { 0, 0 }", "", "void f(void){",
                                                    "   #define ONE { 1 }", "", "   x;", "}", ""}));
}

TEST(FormatLinesMends, ContinuedDirectiveStaysWhole)
{
    const Lines input = {"#define SWAP(a,b) do { \\", "  int t=a; a=b; b=t; \\", "} while (0)", "void g(int a)",
                         "{", "}"};
    // The second line is indented and would normally be respaced, and the third starts with "}".
    // As parts of the macro, both come out unchanged.
    EXPECT_EQ(format(input, noBlankLines()), input);
    // The empty line comes after the last line of the macro; placed after the first, it would end
    // the macro there.
    EXPECT_EQ(format(input), (Lines{"#define SWAP(a,b) do { \\", "  int t=a; a=b; b=t; \\", "} while (0)", "",
                                    "void g(int a)", "{", "}", ""}));
    // The blank line a last backslash reaches ends the macro; without it "int x;" would join it.
    EXPECT_EQ(format({"#define A \\", "", "int x;"}, noBlankLines()), (Lines{"#define A \\", "", "int x;"}));
}

} // namespace
} // namespace qvx
