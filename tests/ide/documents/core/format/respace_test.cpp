// Re-spacing of one text: blanks around punctuation and operators by the options.
#include <gtest/gtest.h>

#include "ide/documents/core/format/formatter.h"

namespace qvx {
namespace {

// Lets a table row state only how it differs from the default options. The parameter is a plain
// function pointer, so a lambda passed here cannot capture anything.
FormatOptions with(void (*change)(FormatOptions &))
{
    FormatOptions options;
    change(options);
    return options;
}

struct RespaceRow {
    const char *name;
    const char *text;
    FormatOptions options;
    const char *expected;
};

// An empty {} stands for the default options: blanks around operators and after commas and
// semicolons, but none around & and |. A parenthesis that opens after a name or an operator gets a
// blank before it, except after & or another opening bracket, as in "if (! (a&(b)))". A blank
// before a brace at the end of a line needs trailBrace and spaceBraces together; either one alone
// gives "while (1){".
const RespaceRow kRows[] = {
    {"OperatorsSpaced", "x=y+z;", {}, "x = y + z;"},
    {"OperatorsOff", "x = y + z;", with([](FormatOptions &o) { o.spaceOperators = false; }), "x=y+z;"},
    {"BlankRunsShrink", "x  =\t\ty   +  z", {}, "x = y + z"},
    {"NoBlankAtEitherEnd", "   a , b   ", {}, "a, b"},
    {"NoBlankBeforeSemicolonOrComma", "f(a , b) ;", {}, "f (a, b);"},
    {"CommaAndSemicolonOff", "a, b; c",
     with([](FormatOptions &o) { o.spaceComma = o.spaceSemicolon = false; }), "a,b;c"},
    {"DoubledStayTogether", "i++;a<<2;b-->c", {}, "i ++; a << 2; b -- > c"},
    {"EqualsForms", "a==b;a+=b;a!=b;a<=b;a<<=1", {}, "a == b; a += b; a != b; a <= b; a <<= 1"},
    {"CommentMarkersUntouched", "x=a/*c+d*/;", {}, "x = a/*c + d*/;"},
    {"CommaInsideString", "printf(\"a,b\");", {}, "printf (\"a, b\");"},
    {"CloseThenComma", "f(a),g(b);", {}, "f (a), g (b);"},
    {"CloseThenSemicolon", "f(x) ;", {}, "f (x);"},
    {"NestedParentheses", "f((a+b)*(c))", {}, "f ((a + b) * (c))"},
    {"InParentheses", "f(a)", with([](FormatOptions &o) { o.spaceInParentheses = true; }), "f ( a )"},
    {"OutOfParenthesesOff", "f (a) + g (b)",
     with([](FormatOptions &o) { o.spaceOutOfParentheses = false; }), "f(a) + g(b)"},
    {"AndOrOff", "a && b | c & d", {}, "a&&b|c&d"},
    {"AndOrOn", "a&&b|c", with([](FormatOptions &o) { o.spaceAndOr = true; }), "a && b | c"},
    {"AndOrOperatorWinsOverParenthesis", "if(!(a&(b)))", {}, "if (! (a&(b)))"},
    {"EqualsBeforeAddressOf", "p=&x", {}, "p = &x"},
    {"BraceWithBracesAndTrailing", "while(1){",
     with([](FormatOptions &o) { o.trailBrace = o.spaceBraces = true; }), "while (1) {"},
    {"BraceWithoutBraces", "while(1) {", with([](FormatOptions &o) { o.trailBrace = true; }), "while (1){"},
    {"BracesOffWhileNotTrailing", "while(1) {", with([](FormatOptions &o) { o.spaceBraces = true; }),
     "while (1){"},
    {"BraceAtStartGetsNoBlank", "{x", with([](FormatOptions &o) { o.trailBrace = o.spaceBraces = true; }),
     "{x"},
    {"ParenthesesInsideBrackets", "a[f(x)]=b[(i)]", {}, "a[f (x)] = b[(i)]"},
    {"EmptyForHeader", "for(;;)", {}, "for (;;)"},
    {"HighBytesAreOrdinary", "s=\"\xC3\xA9\xE9\";", {}, "s = \"\xC3\xA9\xE9\";"},
    {"Empty", "", {}, ""},
};

// Text the character rules would turn into other C: tokens that must stay whole or apart.
const RespaceRow kCodeKept[] = {
    {"MemberAccessArrow", "p->x=q->y;", {}, "p->x = q->y;"},
    {"ExponentSign", "v=1.5e-3+2E+1*x", {}, "v = 1.5e-3 + 2E+1 * x"},
    {"HexIsNoExponent", "v=0x1e-5", {}, "v = 0x1e - 5"},
    {"IdentifierIsNoExponent", "v=size-1", {}, "v = size - 1"},
    {"EveryComment", "a=1;/*x*/b=2;/*y*/", {}, "a = 1; /*x*/b = 2; /*y*/"},
    {"CommentStarRows", "/*****/x=1;/** note **/", {}, "/*****/x = 1; /** note **/"},
    {"PointerToPointer", "char**p=a***b", {}, "char ** p = a *** b"},
    {"LineComment", "x=1;// a/b", {}, "x = 1; // a / b"},
    {"AndAssign", "r&=~0x10;r|=1", {}, "r&=~0x10; r|=1"},
    {"AndAssignSpaced", "r&=m", with([](FormatOptions &o) { o.spaceAndOr = true; }), "r &= m"},
    {"MinusMinusApart", "a - -b", with([](FormatOptions &o) { o.spaceOperators = false; }), "a- -b"},
    {"DivideDereferenceApart", "a / *p", with([](FormatOptions &o) { o.spaceOperators = false; }), "a/ *p"},
    {"AndAddressApart", "a & &b", {}, "a& &b"},
};

// One fixture serves both tables, so a row in either is just a text, its options and the exact
// result.
class RespaceRows : public ::testing::TestWithParam<RespaceRow> {};

TEST_P(RespaceRows, GivesExpectedText)
{
    EXPECT_EQ(Respace(GetParam().text, GetParam().options), GetParam().expected) << GetParam().text;
}

// GoogleTest makes this part of the test's name, so row names must be unique within their table
// and hold only letters, digits and underscores.
std::string rowName(const ::testing::TestParamInfo<RespaceRow> &row) { return row.param.name; }

INSTANTIATE_TEST_SUITE_P(Rows, RespaceRows, ::testing::ValuesIn(kRows), rowName);
INSTANTIATE_TEST_SUITE_P(CodeKept, RespaceRows, ::testing::ValuesIn(kCodeKept), rowName);

// Respacing its own output must change nothing, or a text would drift each time it is formatted.
TEST(Respace, GivesTheSameTextWhenRunAgain)
{
    // These two sets pull in opposite directions: spacy turns on blanks that are off by default,
    // tight turns off those that are on. With the defaults that makes three sets over four texts,
    // twelve checks.
    FormatOptions spacy;
    spacy.spaceInParentheses = spacy.spaceAndOr = spacy.trailBrace = spacy.spaceBraces = true;
    FormatOptions tight;
    tight.spaceOutOfParentheses = tight.spaceComma = tight.spaceSemicolon = tight.spaceOperators = false;
    const char *texts[] = {"for(i=0;i<n;i++){a[i]=-b[i]*c;}", "x=a&&!(b||c)?*p:q->r;",
                           "f(a,(b),c)/(*d);/*x*/ y<<=2", "s=\"a,b\";a - -b;a / *p"};
    for (const FormatOptions &options : {FormatOptions{}, spacy, tight})
        for (const char *text : texts) {
            const std::string once = Respace(text, options);
            // The second run is compared with the first result, not with the text. With tight
            // options "a / *p" becomes "a/ *p"; a second run that dropped the remaining blank
            // would open a comment, and "a- -b" would likewise turn into a decrement.
            EXPECT_EQ(Respace(once, options), once) << text;
        }
}

} // namespace
} // namespace qvx
