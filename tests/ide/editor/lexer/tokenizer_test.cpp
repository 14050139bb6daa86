// The tokenizer with the C styler: the golden dump of styled.c, the rules one row each, what
// other styler settings change, URLs, and the agreement between tokens and the state scan.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ide/editor/core/cstyler.h"
#include "ide/editor/core/linestore.h"
#include "ide/editor/core/tokenizer.h"
#include "tests/ide/editor/lexer/lexerfixtures.h"
#include "tests/support/buildpaths.h"

namespace qvx::test {
namespace {

// Turns lines into tokens through a chain that the tests share: a styler is set up, a
// LexerVocabulary is built from it, and a Tokenizer works with that vocabulary. TokenizeLine
// returns the tokens of one line and updates the LexerState handed to it, so the lines of a text
// must go through in order with one state. The expected results are texts: picture writes tokens
// as kind, style index and text, and dumpTokens covers a whole store. The last test runs
// ScanLineState beside TokenizeLine and demands equal states.
const std::string kData = std::string(QVX_TEST_SOURCE_DIR) + "/../data/";

// Binary mode keeps the bytes as they are, line ends included. A file that cannot be opened gives
// an empty string, so a missing golden file shows up as a failed comparison.
std::string readFile(const std::string &name)
{
    std::ifstream file(name, std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

TEST(Tokenizer, StyledFileGivesTheGoldenTokens)
{
    LineStore lines;
    ASSERT_TRUE(lines.LoadFromFile(kData + "styled.c"));
    const auto styler = cStyler();
    const LexerVocabulary vocabulary(styler.get(), true, false, true);
    const std::string dump = dumpTokens(lines, Tokenizer(vocabulary));
    // With QVX_GOLDEN_OUT set to a path, the new dump is also written there. The stream is a
    // temporary and closes at the end of the statement, before the golden file is read, so a path
    // naming that file makes the dump compare with itself.
    if (const char *out = std::getenv("QVX_GOLDEN_OUT"))
        std::ofstream(out, std::ios::binary) << dump;
    EXPECT_EQ(dump, readFile(kData + "styled.c.tokens"));
}

TEST(Tokenizer, WithoutTheStylerEveryLineIsOnePlainToken)
{
    LineStore lines;
    ASSERT_TRUE(lines.LoadFromFile(kData + "styled.c"));
    const auto styler = cStyler();
    // Two ways to be without styling: a styler that is switched off, and styling switched on with
    // no styler given.
    for (const LexerVocabulary &vocabulary :
         {LexerVocabulary(styler.get(), false, false, false), LexerVocabulary(nullptr, true, false, false)}) {
        const Tokenizer tokenizer(vocabulary);
        // Lives outside the line loop, so a state wrongly opened on one line would show on the
        // lines after it.
        LexerState state;
        for (int line = 0; line < lines.Count(); ++line) {
            const std::vector<Token> tokens = tokenizer.TokenizeLine(lines.Line(line), state);
            // An empty line has no token at all, not one of length zero.
            if (lines.LineLength(line) == 0) {
                EXPECT_TRUE(tokens.empty()) << "line " << line;
                continue;
            }
            ASSERT_EQ(tokens.size(), 1u) << "line " << line;
            EXPECT_EQ(tokens[0], (Token{0, lines.LineLength(line), TokenClass::Plain}));
            EXPECT_EQ(state, LexerState{});
        }
    }
}

// One line of C with the state before and after it. Rows that leave out the last two fields start
// in the default state and must also end in it, so a rule that leaves a comment or string open
// fails even when its tokens are right.
struct RuleRow {
    const char *name;
    const char *line;
    const char *expected; // the picture of the tokens
    LexerState start = {};
    LexerState end = {};
};

// These states stand above kCRules because the table copies them while it is initialised, and
// constants in one file are initialised from top to bottom.
const LexerState kInComment{true};
// The 4 is the style index that the pictures show as string4. One row ends in this state and
// another starts from it, which together make a string running over two lines.
const LexerState kInDoubleQuote{false, true, '"', '"', 4};

const RuleRow kCRules[] = {
    {"BlockCommentInsideALine", "x = a/*b*/c;",
     "plain:x |symbol5:=|plain: a|comment:/*b*/|plain:c|symbol5:;"},
    {"LineCommentEndsWithItsLine", "i; // x /* y", "plain:i|symbol5:;|plain: |comment:// x /* y"},
    {"LineCommentBeforeABlockComment", "//*", "comment://*"},
    {"OpenCommentCarriesOn", "/*/ x", "comment:/*/ x", {}, kInComment},
    {"CommentEndsOnALaterLine", "still */ int x", "comment:still */|plain: |keyword0:int|plain: x",
     kInComment},
    {"KeywordsOnlyWholeAndAtAWordStart", "integer int8 x1int sizeof sizof INT",
     "plain:integer |keyword0:int8|plain: x1int sizeof |keyword0:sizof|plain: |keyword0:INT"},
    {"Numbers", "0x1F 0b101 1.5E3 1.5e3",
     "number:0x1F|plain: |number:0b101|plain: |number:1.5E3|plain: |number:1.5e3"},
    {"OnlyTheOneOf123IsANumber", "1.2.3 x", "number:1|plain:.2.3 x"},
    {"LoneSignsAreNumbers", "-5 a-b +", "number:-5|plain: a|number:-|plain:b |number:+"},
    {"LoneDotIsASymbol", "s.x .5 ...", "plain:s|symbol5:.|plain:x |number:.5|plain: |symbol5:..."},
    {"HexNumbers", "0x1.2.3 0xFG 0X1f", "number:0x1|plain:.2.3 |number:0xF|plain:G |number:0X1f"},
    {"NumberThenWord", "16F877A", "number:16|plain:F877A"},
    {"Strings", "s = \"a // b\" + 'c';",
     "plain:s |symbol5:=|plain: |string4:\"a // b\"|plain: |number:+|plain: |string3:'c'|symbol5:;"},
    {"BackslashEscapesWithoutAStylerEscape", "\"a\\\"b\" x", "string4:\"a\\\"b\"|plain: x"},
    {"EscapeKeepsTheQuoteInside", "'\\''", "string3:'\\''"},
    {"UnclosedStringCarriesOn", "\"ends with \\", "string4:\"ends with \\", {}, kInDoubleQuote},
    {"StringCarriesOn", "rest\" int", "string4:rest\"|plain: |keyword0:int", kInDoubleQuote},
    {"PreprocessorWordIsAStringToTheBlank", "#define X 1", "string2:#define |plain:X |number:1"},
    {"FusesLine", "#fuses HS,NOWDT", "string2:#fuses |plain:HS|symbol5:,|plain:NOWDT"},
    {"StringOpensInsideAWord", "a#b c", "plain:a|string2:#b |plain:c"},
    {"StringWithoutCloserEndsWithTheLine", "x #", "plain:x |string2:#"},
    {"TabIsPlainAndStartsAWord", "\treturn x;", "plain:\t|keyword0:return|plain: x|symbol5:;"},
    {"BytesAbove127AreWordCharacters", "caf\xE9 = \xC2\xB5s;",
     "plain:caf\xE9 |symbol5:=|plain: \xC2\xB5s|symbol5:;"},
    {"Colon", "case 1:x", "keyword0:case|plain: |number:1|symbol5::|plain:x"},
};

class CRules : public ::testing::TestWithParam<RuleRow> {};

TEST_P(CRules, GiveTheirTokensAndEndState)
{
    const auto styler = cStyler();
    const LexerVocabulary vocabulary(styler.get(), true, false, false);
    // A copy, because TokenizeLine overwrites it with the state at the end of the line.
    LexerState state = GetParam().start;
    const std::vector<Token> tokens = Tokenizer(vocabulary).TokenizeLine(GetParam().line, state);
    EXPECT_EQ(picture(GetParam().line, tokens), GetParam().expected);
    EXPECT_EQ(state, GetParam().end);
}

INSTANTIATE_TEST_SUITE_P(Rows, CRules, ::testing::ValuesIn(kCRules),
                         [](const auto &row) { return std::string(row.param.name); });

// Starts from the default state and drops the end state, so it suits only cases that fit in one
// line.
std::string tokenize(const LexerVocabulary &vocabulary, std::string_view line)
{
    LexerState state;
    return picture(line, Tokenizer(vocabulary).TokenizeLine(line, state));
}

TEST(Tokenizer, TheStylersOwnEscapeCharacter)
{
    const auto styler = cStyler();
    // Set before the vocabulary is built from the styler; the other tests that alter a styler keep
    // this order too.
    styler->EscapeChar = "^";
    const LexerVocabulary vocabulary(styler.get(), true, false, false);
    // The caret keeps the second quote inside, so the string runs on to the third.
    EXPECT_EQ(tokenize(vocabulary, "\"a^\"b\" x"), "string4:\"a^\"b\"|plain: x");
    // With the caret as escape the backslash is ordinary, and the quote right after it closes the
    // string.
    EXPECT_EQ(tokenize(vocabulary, "\"a\\\" x"), "string4:\"a\\\"|plain: x");
}

TEST(Tokenizer, CaseSensitiveKeywordsKeepTheirCase)
{
    // Case counts on both sides here: in the styler's keywords and in the vocabulary's third
    // argument.
    const auto styler = cStyler(true);
    const LexerVocabulary vocabulary(styler.get(), true, true, false);
    EXPECT_EQ(tokenize(vocabulary, "INT int"), "plain:INT |keyword0:int");
}

TEST(Tokenizer, KeywordsOfACustomDrawingStylerCarryTheFlag)
{
    const auto styler = cStyler();
    styler->CustomDraw = true;
    const LexerVocabulary vocabulary(styler.get(), true, false, false);
    // The star after the style index is how the picture shows the custom drawing flag.
    EXPECT_EQ(tokenize(vocabulary, "int x"), "keyword0*:int|plain: x");
}

TEST(Tokenizer, OtherHexIdentifiersAndWordEnds)
{
    MemoStyler styler; // no symbols: only blank, TAB, colon and semicolon end words
    styler.HexIdentifier = "$";
    styler.AllStyles().Add().SetKeyWords({"begin"});
    const LexerVocabulary vocabulary(&styler, true, false, false);
    // The colon and semicolons end words, so begin is found twice, yet they stay plain because no
    // style lists them as symbols. A lone $ already counts as a number.
    EXPECT_EQ(tokenize(vocabulary, "$FF $ x:begin;begin"),
              "number:$FF|plain: |number:$|plain: x:|keyword0:begin|plain:;|keyword0:begin");
}

TEST(Tokenizer, BytesAbove127AreNeverDelimitersWhateverTheStylerLists)
{
    MemoStyler styler;
    ElementStyle &symbols = styler.AllStyles().Add();
    symbols.SetStyleType(ElementStyleType::stSymbol);
    // Of the two listed characters only the star may split a word; the byte C2 stays part of it.
    symbols.SetSymbols("\xC2*");
    ElementStyle &strings = styler.AllStyles().Add();
    strings.SetStyleType(ElementStyleType::stBracket);
    strings.SetBracketStart('\xB5');
    const LexerVocabulary vocabulary(&styler, true, false, false);
    // The literal is split before b because a hex escape takes as many hex digits as follow, and b
    // would be read as one of them.
    EXPECT_EQ(tokenize(vocabulary, "a\xC2\xB5" "b*c"), "plain:a\xC2\xB5" "b|symbol0:*|plain:c");
}

TEST(Tokenizer, UrlSegments)
{
    const auto styler = cStyler();
    const LexerVocabulary urls(styler.get(), true, false, true);
    // Inside the URL the dots are not symbols, but the comma ends it and gets its own token.
    EXPECT_EQ(tokenize(urls, "go www.x.org, then"), "plain:go |url:www.x.org|symbol5:,|plain: then");
    // Comments and strings keep their text whole, so a URL in them is not cut out.
    EXPECT_EQ(tokenize(urls, "// see HTTP://x.org now"), "comment:// see HTTP://x.org now");
    EXPECT_EQ(tokenize(urls, "s = \"http://x.y\";"),
              "plain:s |symbol5:=|plain: |string4:\"http://x.y\"|symbol5:;");
    EXPECT_EQ(tokenize(urls, "/* mailto:a@b */ x"), "comment:/* mailto:a@b */|plain: x");

    // URLs do not depend on the styler: they are found with none given and styling off.
    const LexerVocabulary plainUrls(nullptr, false, false, true);
    EXPECT_EQ(tokenize(plainUrls, "see http://a.b/c?d"), "plain:see |url:http://a.b/c?d");

    const LexerVocabulary noUrls(styler.get(), true, false, false);
    // The same kind of text without URL detection falls apart at its dots.
    EXPECT_EQ(tokenize(noUrls, "go www.x.org"), "plain:go www|symbol5:.|plain:x|symbol5:.|plain:org");
}

TEST(Tokenizer, EmitterJoinsOnlyNeighboursOfOneKind)
{
    std::vector<Token> tokens;
    // The emitter writes into the vector it is given, which is read only after Finish.
    TokenEmitter emitter(tokens);
    emitter.EmitToken({0, 1, TokenClass::Symbol, 5});
    emitter.EmitToken({1, 1, TokenClass::Symbol, 5});
    // Touches the token before it and is a symbol too, but style 6 differs from 5, so the two stay
    // apart.
    emitter.EmitToken({2, 1, TokenClass::Symbol, 6});
    emitter.EmitToken({3, 0, TokenClass::Plain}); // empty pieces vanish
    emitter.EmitToken({3, 2, TokenClass::Keyword, 0});
    // Kind and style match the token before; the flag alone keeps them from joining.
    emitter.EmitToken({5, 2, TokenClass::Keyword, 0, true});
    emitter.Finish();
    EXPECT_EQ(tokens, (std::vector<Token>{{0, 2, TokenClass::Symbol, 5},
                                          {2, 1, TokenClass::Symbol, 6},
                                          {3, 2, TokenClass::Keyword, 0},
                                          {5, 2, TokenClass::Keyword, 0, true}}));
}

// Lines made of the pieces that change the state, in any order.
std::vector<std::string> soup(std::uint32_t seed, int count)
{
    // Openers, closers and escapes stand beside plain text, numbers and bytes above 127. The caret
    // matters to the vocabulary whose styler escapes with it.
    static const char *const kPieces[] = {
        "/*", "*/", "//", "\"", "'", "\\", "#", " ", "\t", "http://x", "www.", ",", "a", "int",
        "0x", "1", ".", "-", "\xC3\xA9", "\xE9", ":", ";", "(", "*", "/", "^"};
    std::vector<std::string> lines;
    for (int i = 0; i < count; ++i) {
        std::string line;
        // These three shifts turn one seed into the next. A seed of zero would stay zero and make
        // only empty lines, so callers must pass another value.
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        // Gives 0 to 12 pieces, so empty lines occur. The pieces are drawn from s, a copy, which
        // keeps the sequence of line seeds independent of how many were drawn.
        for (std::uint32_t n = seed % 13, s = seed; n > 0; --n) {
            // Unsigned arithmetic wraps around by definition, and the sequence relies on it.
            s = s * 1664525u + 1013904223u;
            // The low eight bits are dropped because in a sequence of this kind they repeat after
            // short cycles.
            line += kPieces[(s >> 8) % std::size(kPieces)];
        }
        lines.push_back(line);
    }
    return lines;
}

// The state scan behind ComputeLineState must leave exactly the state tokenizing leaves, and
// the tokens cover each line without gaps.
TEST(Tokenizer, TokensCoverTheLineAndAgreeWithTheStateScan)
{
    const auto escaping = cStyler();
    escaping->EscapeChar = "^";
    const auto styler = cStyler();
    // Covers the C styler without and with URLs, a styler with its own escape character, and URLs
    // with no styler.
    const LexerVocabulary vocabularies[] = {
        LexerVocabulary(styler.get(), true, false, false), LexerVocabulary(styler.get(), true, false, true),
        LexerVocabulary(escaping.get(), true, false, true), LexerVocabulary(nullptr, false, false, true)};
    std::vector<std::string> lines = soup(7, 4000);
    for (std::string &line : generatedLines(3000))
        lines.push_back(std::move(line));

    for (const LexerVocabulary &vocabulary : vocabularies) {
        const Tokenizer tokenizer(vocabulary);
        // Both states run on from line to line and are reset only for the next vocabulary, so
        // comments and strings left open by one line are tested on the following ones.
        LexerState tokenState;
        LexerState scanState;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const std::string &line = lines[i];
            const std::vector<Token> tokens = tokenizer.TokenizeLine(line, tokenState);
            tokenizer.ScanLineState(line, scanState);
            // Stops at the first difference, since later lines would start from unequal states and
            // only repeat the failure.
            ASSERT_EQ(tokenState, scanState) << "line " << i << ": " << line;
            // The place where the next token must start. Adding up the lengths finds gaps and
            // overlaps, and the check after the loop finds a missing tail; an empty line passes
            // with no tokens.
            int at = 0;
            for (const Token &token : tokens) {
                ASSERT_EQ(token.start, at) << "line " << i << ": " << picture(line, tokens);
                ASSERT_GT(token.length, 0);
                at += token.length;
            }
            ASSERT_EQ(at, static_cast<int>(line.size())) << "line " << i << ": " << line;
        }
    }
}

} // namespace
} // namespace qvx::test
