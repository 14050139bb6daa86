/*
 * Checks the symbol table read from ".esym" text, from parsing through lookup to change notices.
 * Most tests write a few lines to a scratch file, load them into a TesymFileData and query the
 * result at a file number and line, because visibility depends on both. Loading fills one list of
 * entries in file order and the per-kind lists that point into it; FindSymbol, GetCompletionList
 * and GetSymbolHint then answer from that data. The callback tests share two globals, which have
 * to be set before a notification.
 */
#include "ide/documents/core/esym/esymfiledata.h"

#include <filesystem>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "tests/support/buildpaths.h"
#include "tests/support/filetree.h"
#include "tests/support/scratch.h"

namespace qvx {
namespace {

using test::ScratchDir;

const std::string kFixtures = std::string(QVX_TEST_SOURCE_DIR) + "/fixtures/";

// Loads the text as an ".esym" file of a fresh scratch folder.
void loadText(TesymFileData &data, std::string_view text)
{
    // Named, so the folder lasts until the load below is done.
    const ScratchDir dir;
    const std::filesystem::path file = dir / "project.esym";
    test::writeFile(file, text);
    // A failed assertion returns from this helper only, so the calling test goes on with whatever
    // data holds.
    ASSERT_TRUE(data.LoadSymbolFile(file.string()));
}

// Completion items as one text: "text#image" per item, items split by "|".
std::string completion(const TesymFileData &data, std::string_view text, int fileNo, int line)
{
    // The stale item shows that the call replaces the list: if it were kept, rows expecting no
    // items would fail.
    std::vector<CompletionItem> list{{"left over", 9}};
    data.GetCompletionList(list, text, fileNo, 0, line);
    std::string joined;
    for (const CompletionItem &item : list)
        joined += (joined.empty() ? "" : "|") + item.Text + "#" + std::to_string(item.ImageIndex);
    return joined;
}

// A change callback that counts its calls in the int its data points at.
void countCall(std::intptr_t counter, TesymFileData &, int)
{
    // The counter must still be alive whenever the data notifies, since only its address is kept
    // in the integer.
    ++*reinterpret_cast<int *>(counter);
}

std::intptr_t dataOf(void *object)
{
    return reinterpret_cast<std::intptr_t>(object);
}

std::string hintOf(const TesymFileData &data, std::string_view word, int fileNo, int line)
{
    // Stale text again: a word without a hint must empty the string as well as return false.
    std::string hint = "left over";
    const bool found = data.GetSymbolHint(word, 0, fileNo, hint, {0, line});
    // The return value and the text have to agree, so a caller may test either one.
    EXPECT_EQ(found, !hint.empty()) << word;
    return hint;
}

// --- reading the file -------------------------------------------------------------------------

TEST(EsymLoad, FieldsOfEachKind)
{
    // One line per kind, all ending in CR LF, so a carriage return left on a last field would show
    // up in the comparisons below. Quotes keep a text with blanks together as one field.
    TesymFileData data;
    loadText(data, "V G count 1 12 int \"counts\"\r\n"
                   "F G main 1 10 \"void main(void)\" entry\r\n"
                   "T G point 1 3 \"{int x, int y}\"\r\n"
                   "D G LED 1 2 PIN_B0 \"status led\"\r\n"
                   "C L thing 1 7 42 extra\r\n"
                   "c g other 1 8 x y\r\n");
    ASSERT_EQ(data.All().size(), 6u);
    const TlineData &count = data.All()[0];
    EXPECT_EQ(count.Kind, TesymKind::Variable);
    EXPECT_EQ(count.Scope, TesymScope::G);
    EXPECT_EQ(count.Name, "count");
    EXPECT_EQ(count.FileNo, 1);
    EXPECT_EQ(count.Line, 12);
    EXPECT_EQ(count.Text1, "int");
    EXPECT_EQ(count.Text2, "counts");
    // A global has no closing line of its own and gets this marker instead.
    EXPECT_EQ(count.EndLine, kEsymEndGlobal);
    EXPECT_EQ(count.Parent, kEsymNoParent);

    const TlineData &point = data.All()[2];
    EXPECT_EQ(point.Kind, TesymKind::Type);
    // The braces of the type text are split at commas into type and name pairs, which member
    // completion and structure hints rely on.
    EXPECT_EQ(point.Members, (std::vector<TesymMember>{{"int", "x"}, {"int", "y"}}));

    const TlineData &thing = data.All()[4];
    EXPECT_EQ(thing.Kind, TesymKind::C);
    EXPECT_EQ(thing.Scope, TesymScope::CL);
    // For kind C the field after the line is a number and the next one goes to Text3, so Text1
    // stays empty.
    EXPECT_EQ(thing.Number, 42);
    EXPECT_EQ(thing.Text3, "extra");
    EXPECT_EQ(thing.Text1, "");
    // The kind letter folds; the scope letter does not.
    EXPECT_EQ(data.All()[5].Kind, TesymKind::C);
    // The lower-case g is not taken as scope G and falls back to B, the scope that is visible
    // everywhere.
    EXPECT_EQ(data.All()[5].Scope, TesymScope::B);

    // The lists hold pointers to the entries of All() itself, not copies, so they are compared by
    // address and hold only as long as those entries stay in place.
    EXPECT_EQ(data.Variables(), std::vector<const TlineData *>{&data.All()[0]});
    EXPECT_EQ(data.Functions(), std::vector<const TlineData *>{&data.All()[1]});
    EXPECT_EQ(data.Types(), std::vector<const TlineData *>{&data.All()[2]});
    EXPECT_EQ(data.Defines(), std::vector<const TlineData *>{&data.All()[3]});
    EXPECT_EQ(data.KindC(), (std::vector<const TlineData *>{&data.All()[4], &data.All()[5]}));
}

TEST(EsymLoad, OddLines)
{
    TesymFileData data;
    // An empty field, a word where a number belongs, a line of only CR LF, an unknown kind
    // letter, and a last line without a line feed.
    loadText(data, "V G x  12 int\nV G y one 12 int\n\r\nX G z 1 1 int\nV L w 1 1");
    // Each line makes an entry, even the blank one, so the indices below match the line order.
    ASSERT_EQ(data.All().size(), 5u);
    // Two blanks in a row enclose an empty field. It reads as -1 and still takes its place, which
    // is why 12 lands in Line and not in FileNo.
    EXPECT_EQ(data.All()[0].FileNo, -1);
    EXPECT_EQ(data.All()[0].Line, 12);
    EXPECT_EQ(data.All()[0].Text1, "int");
    EXPECT_EQ(data.All()[1].FileNo, -1);

    const TlineData &blank = data.All()[2];
    // A missing kind letter reads as a variable and a missing scope as B. Scope B in turn
    // overwrites the file number and line with its own constant.
    EXPECT_EQ(blank.Kind, TesymKind::Variable);
    EXPECT_EQ(blank.Scope, TesymScope::B);
    EXPECT_EQ(blank.Name, "");
    EXPECT_EQ(blank.FileNo, kEsymScopeB);
    EXPECT_EQ(blank.Line, kEsymScopeB);

    // The unknown letter X also falls back to a variable, so the line is kept rather than dropped.
    EXPECT_EQ(data.All()[3].Kind, TesymKind::Variable);
    EXPECT_EQ(data.All()[4].Name, "w");
    EXPECT_EQ(data.All()[4].Parent, -1); // a local before any function
    // The end marker depends on the scope letter alone; having no parent function does not change
    // it.
    EXPECT_EQ(data.All()[4].EndLine, kEsymEndLocal);
    EXPECT_EQ(data.Variables().size(), 5u);
}

TEST(EsymLoad, FunctionEndLines)
{
    TesymFileData data;
    loadText(data, "F G first 1 10\n"   // ends before the next function of file 1
                   "F G other 2 5\n"    // another file: first stays open
                   "F G second 2 20\n"  // closes other at 19
                   "V G g 2 30 int\n"   // closes second at the global's line
                   "F G third 2 40\n"   // second already closed
                   "F B builtin 0 0\n"  // scope B is no file's function
                   "F G fourth 1 50\n");
    const auto &functions = data.Functions();
    // The global g takes part in closing a function but is not in this list, so index 3 is third
    // and index 4 is builtin.
    ASSERT_EQ(functions.size(), 6u);
    // The later function fourth is in file 1 too, yet first keeps its unknown end, because a
    // function of file 2 came in between.
    EXPECT_EQ(functions[0]->EndLine, kEsymEndUnknown); // first: closed by nothing of file 1
    // A following function in the same file ends the one before it a line earlier: 20 - 1 = 19.
    EXPECT_EQ(functions[1]->EndLine, 19);
    // A closing global gives its own line, 30, without the minus one used for functions. The
    // visibility rows depend on this difference.
    EXPECT_EQ(functions[2]->EndLine, 30);
    EXPECT_EQ(functions[3]->EndLine, kEsymEndUnknown);
    EXPECT_EQ(functions[4]->EndLine, kEsymScopeB);
    EXPECT_EQ(functions[4]->FileNo, kEsymScopeB);
    EXPECT_EQ(functions[5]->EndLine, kEsymEndUnknown);
}

// One function line of scope B, where the two numbers are parameter counts, and the prototype text
// made from them.
struct PrototypeRow {
    const char *name;
    const char *line;
    const char *text1;
};
// The first count lists plain parameters; a larger second count adds a single optional one,
// numbered by that count. So 2 and 3 give p1,p2,[p3], while 0 and 2 give just [p2]. A text given
// in the line wins over the generated one, and an absurd count yields an empty list instead of a
// huge string.
const PrototypeRow kPrototypeRows[] = {
    {"OneParameter", "F B delay_ms 1 0", "delay_ms(p1)"},
    {"NoParameters", "F B restart_wdt 0 0", "restart_wdt()"},
    {"ThreeParameters", "F B f 3 0", "f(p1,p2,p3)"},
    // The second count, not the scope-B line constant, names the optional parameter.
    {"SecondCount", "F B printf 2 3", "printf(p1,p2,[p3])"},
    {"SecondCountAlone", "F B g 0 2", "g([p2])"},
    {"CountsMissing", "F B h", "h()"},
    {"OwnPrototypeKept", "F B put 1 0 \"void put(char c)\"", "void put(char c)"},
    {"ImpossibleCount", "F B huge 2000000000 0", "huge()"},
};
class EsymPrototype : public ::testing::TestWithParam<PrototypeRow> {};
TEST_P(EsymPrototype, OfScopeBFunction)
{
    TesymFileData data;
    loadText(data, GetParam().line);
    // Must stop the test when it fails, because the next line reads the first element.
    ASSERT_EQ(data.Functions().size(), 1u);
    EXPECT_EQ(data.Functions()[0]->Text1, GetParam().text1);
}
INSTANTIATE_TEST_SUITE_P(Rows, EsymPrototype, ::testing::ValuesIn(kPrototypeRows),
                         [](const auto &row) { return std::string(row.param.name); });

TEST(EsymLoad, ReloadReplacesAndMissingFileClears)
{
    const ScratchDir dir;
    test::writeFile(dir / "a.esym", "V G a 1 1 int\n");
    TesymFileData data;
    int calls = 0;
    // The address of calls serves twice: as the owner that identifies the registration and as the
    // data the callback increments.
    data.RegisterChangeCallback(&calls, true, countCall, dataOf(&calls));

    ASSERT_TRUE(data.LoadSymbolFile((dir / "a.esym").string()));
    // The second load of the same file shows that entries are replaced: appending would give two.
    ASSERT_TRUE(data.LoadSymbolFile((dir / "a.esym").string()));
    EXPECT_EQ(data.All().size(), 1u);
    EXPECT_EQ(data.Variables().size(), 1u);
    // One notice per successful load of an existing file.
    EXPECT_EQ(calls, 2);

    const std::string missing = (dir / "none.esym").string();
    // A missing file counts as success with no symbols. The new name is kept and lookups find
    // nothing, but the callback is not told, so the count stays at 2.
    EXPECT_TRUE(data.LoadSymbolFile(missing));
    EXPECT_TRUE(data.All().empty());
    EXPECT_TRUE(data.Variables().empty());
    EXPECT_EQ(data.FindSymbol("a", 1, 5), nullptr);
    EXPECT_EQ(data.FileName(), missing);
    EXPECT_EQ(calls, 2);
}

TEST(EsymLoad, UnreadableFileSaysWhyAndTellsNoOne)
{
    const ScratchDir dir;
    test::writeFile(dir / "a.esym", "V G a 1 1 int\n");
    // A folder with the right extension exists but cannot be read as a file, which separates this
    // failure from the missing file above.
    std::filesystem::create_directories(dir / "folder.esym");
    TesymFileData data;
    // Loading good data first shows that the failed load clears it. The callback is registered
    // only afterwards, so its count belongs to the failing load alone.
    ASSERT_TRUE(data.LoadSymbolFile((dir / "a.esym").string()));
    int calls = 0;
    data.RegisterChangeCallback(&calls, true, countCall, dataOf(&calls));

    const auto loaded = data.LoadSymbolFile((dir / "folder.esym").string());
    ASSERT_FALSE(loaded);
    // The message must name the path that failed.
    EXPECT_NE(loaded.error().text().find("folder.esym"), std::string::npos) << loaded.error().text();
    EXPECT_TRUE(data.All().empty());
    EXPECT_EQ(calls, 0);
}

// --- visibility -------------------------------------------------------------------------------

struct VisibilityRow {
    // A symbol looked up from one place, given by file number and line, and whether it may be seen
    // there.
    const char *name;
    const char *esym;
    const char *symbol;
    int fileNo;
    int line;
    bool visible;
};
const VisibilityRow kVisibilityRows[] = {
    {"GlobalFromItsLine", "V G count 1 12 int", "count", 1, 12, true},
    {"GlobalNotBeforeItsLine", "V G count 1 12 int", "count", 1, 11, false},
    {"GlobalInOtherFileEverywhere", "V G count 1 12 int", "count", 2, 0, true},
    {"LocalAtFunctionStart", "F G main 1 10 int_main(void)\nV L i 1 20 int\nF G next 1 30 f",
     "i", 1, 10, true},
    {"LocalUpToLineBeforeNextFunction",
     "F G main 1 10 int_main(void)\nV L i 1 20 int\nF G next 1 30 f", "i", 1, 29, true},
    {"LocalNotInNextFunction", "F G main 1 10 int_main(void)\nV L i 1 20 int\nF G next 1 30 f",
     "i", 1, 30, false},
    {"LocalNotBeforeFunction", "F G main 1 10 int_main(void)\nV L i 1 20 int\nF G next 1 30 f",
     "i", 1, 9, false},
    {"LocalNotInOtherFile", "F G main 1 10 int_main(void)\nV L i 1 20 int", "i", 2, 15, false},
    {"LocalOfLastFunctionToTheEnd", "F G main 1 10 f\nV L i 1 20 int", "i", 1, 100000, true},
    {"LocalUpToClosingGlobal", "F G main 1 10 f\nV L i 1 11 int\nV G g 1 25 int", "i", 1, 25,
     true},
    {"LocalNotAfterClosingGlobal", "F G main 1 10 f\nV L i 1 11 int\nV G g 1 25 int", "i", 1, 26,
     false},
    {"LocalWithoutFunction", "V L orphan 1 1 int", "orphan", 1, 1, false},
    {"ParameterNever", "F G f 1 10 f\nV P a 1 10 int", "a", 1, 10, false},
    {"ScopeNNever", "F G f 1 10 f\nV N n 1 11 int", "n", 1, 11, false},
    {"ScopeBEverywhere", "V B PORTB 0 0 int", "PORTB", 5, -1, true},
    {"CaseFolds", "V G Count 1 1 int", "COUNT", 1, 1, true},
    {"NonAsciiDoesNotFold", "V G \xC3\x84rger 1 1 int", "\xC3\xA4rger", 1, 1, false},
    {"KindCNeverFound", "C G count 1 1 5 x", "count", 1, 1, false},
};
class EsymVisibility : public ::testing::TestWithParam<VisibilityRow> {};
TEST_P(EsymVisibility, OfSymbol)
{
    TesymFileData data;
    loadText(data, GetParam().esym);
    // Only whether something is found matters here; which of several entries wins is checked in
    // the next test.
    const TlineData *found = data.FindSymbol(GetParam().symbol, GetParam().fileNo, GetParam().line);
    EXPECT_EQ(found != nullptr, GetParam().visible);
}
INSTANTIATE_TEST_SUITE_P(Rows, EsymVisibility, ::testing::ValuesIn(kVisibilityRows),
                         [](const auto &row) { return std::string(row.param.name); });

TEST(EsymFind, FirstVisibleInFileOrder)
{
    TesymFileData data;
    // Three entries match x, since X folds to it, so the results below depend on file order and on
    // where the question is asked.
    loadText(data, "V G x 1 50 long\nV G x 2 1 int\nV G X 1 1 char\n");
    EXPECT_EQ(data.FindSymbol("x", 1, 60)->Text1, "long");
    EXPECT_EQ(data.FindSymbol("x", 1, 10)->Text1, "int"); // file 2's x is visible everywhere
    EXPECT_EQ(data.FindSymbol("x", 2, 0)->Text1, "long");
}

// --- completion -------------------------------------------------------------------------------

struct CompletionRow {
    // The text before the cursor, the line it is on, and the items expected in order.
    const char *name;
    const char *esym;
    const char *text;
    int line;
    const char *items; // "text#image|..."
};
const char kPoint[] = "T G point 1 3 \"{int x, int y}\"\nV G p 1 4 point\n";
// The type points to itself through next and holds a structure in at, which gives chains of arrows
// and dots something to walk through.
const char kNode[] = "T G node 1 1 \"{int v, node* next, point at}\"\n"
                     "T G point 1 2 \"{int x, int y}\"\nV G n 1 3 node*\n";
// Whatever follows the last dot or arrow is ignored, so "p.x" lists the same members as "p.". For
// "n->next->at." the walk goes from n to node, through next to node again, then through at to
// point, and lists x and y. A pointer member gets a second item ending in "->". Without a chain,
// visible symbols come grouped as variables, functions, types and defines, whatever their file
// order, and kind C is left out.
const CompletionRow kCompletionRows[] = {
    {"Members", kPoint, "p.", 5, "Variable x     \tint#0|Variable y     \tint#0"},
    {"MembersWhileTypingOne", kPoint, "p.x", 5, "Variable x     \tint#0|Variable y     \tint#0"},
    {"MembersCaseFolded", kPoint, "P.", 5, "Variable x     \tint#0|Variable y     \tint#0"},
    {"NotYetDeclared", kPoint, "p.", 3, ""},
    {"PointerMemberGetsArrowItem", kNode, "n.", 5,
     "Variable v     \tint#0|Variable next     \tnode*#0|Variable next->     \tnode*#0|"
     "Variable at     \tpoint#0"},
    {"ThroughArrows", kNode, "n->next->at.", 5, "Variable x     \tint#0|Variable y     \tint#0"},
    {"DereferencedInParentheses", kNode, "(*n).at.", 5,
     "Variable x     \tint#0|Variable y     \tint#0"},
    {"ArrowAlone", kNode, "n->next->", 5,
     "Variable v     \tint#0|Variable next     \tnode*#0|Variable next->     \tnode*#0|"
     "Variable at     \tpoint#0"},
    {"MemberOfPlainType", kNode, "n.v.", 5, ""},
    {"UnknownMember", kNode, "n.zz.", 5, ""},
    {"UnknownStart", kPoint, "q.", 5, ""},
    {"TypeItself", kPoint, "point.", 5, "Variable x     \tint#0|Variable y     \tint#0"},
    // struct point point; with the variable first goes round for ever unless bounded.
    {"SelfReferenceAnswersNothing", "V G point 1 5 point\nT G point 1 3 \"{int x, int y}\"",
     "point.", 6, ""},
    {"TwoVariablesNamingEachOther", "V G a 1 5 b\nV G b 1 5 a\n", "a.x", 6, ""},
    {"TypeBeforeVariableStillResolves", "T G point 1 3 \"{int x, int y}\"\nV G point 1 5 point",
     "point.", 6, "Variable x     \tint#0|Variable y     \tint#0"},
    // A line of only CR LF is a visible variable without a name and type.
    {"BlankLineAndLeadingDot", "V G p 1 1 int\r\n\r\n", ".", 6, ""},
    {"VisibleInKindOrder",
     "D G LED 1 1 PIN_B0\nV G count 1 1\nT G point 1 2 \"{int x}\"\n"
     "F G main 1 3 \"void main(void)\"\nV L i 1 4 int\nC G main 1 3 1 x\n",
     "", 5,
     "Variable count#1|Variable i     \tint#1|Function main     \tvoid main(void)#5|"
     "Type point     \t{int x}#2|Define LED     \tPIN_B0#4"},
    {"NothingVisible", "V G late 1 10 int\n", "", 5, ""},
};
class EsymCompletion : public ::testing::TestWithParam<CompletionRow> {};
TEST_P(EsymCompletion, Items)
{
    TesymFileData data;
    loadText(data, GetParam().esym);
    // Each row asks from file 1, the file its symbols are declared in.
    EXPECT_EQ(completion(data, GetParam().text, 1, GetParam().line), GetParam().items);
}
INSTANTIATE_TEST_SUITE_P(Rows, EsymCompletion, ::testing::ValuesIn(kCompletionRows),
                         [](const auto &row) { return std::string(row.param.name); });

// --- hints ------------------------------------------------------------------------------------

struct HintRow {
    // The word or member chain under the cursor and the exact hint text, line breaks and blanks
    // included.
    const char *name;
    const char *esym;
    const char *word;
    int line;
    const char *hint; // empty: no hint
};
// Texts are trimmed, and missing ones leave no empty line. Matching functions and defines are
// gathered into one hint, while a variable replaces what was gathered before it, as the two rows
// for f show. Lookup folds case but the hint shows the declared spelling. A chain ending in a
// plain member separates type and name by four blanks; a plain variable uses five blanks and a
// tab.
const HintRow kHintRows[] = {
    {"PlainVariable", "V G count 1 12 \" int \"", "count", 20, "int     \tcount"},
    {"StructureVariable", kPoint, "p", 5, "point {\r\n  int  x\r\n  int  y\r\n}  p"},
    {"PointerToStructure", kNode, "n", 5,
     "node {\r\n  int  v\r\n  node*  next\r\n  point  at\r\n}  n"},
    {"Function", "F G main 1 10 \"void main(void)\" \" entry point\"", "main", 20,
     "Function main\r\nvoid main(void)\r\nentry point"},
    {"FunctionWithoutTexts", "F G main 1 10", "main", 20, "Function main"},
    {"Define", "D G LED 1 2 PIN_B0 \"status led\"", "LED", 20, "LED\r\nPIN_B0\r\nstatus led"},
    {"FunctionAndDefineGathered", "F G f 1 1 \"int f(void)\" a\nD G F 1 2 9 b", "f", 20,
     "Function f\r\nint f(void)\r\na\r\n F\r\n9\r\nb"},
    {"VariableReplacesGathered", "F G f 1 1 \"int f(void)\" a\nV G F 1 2 long", "f", 20,
     "long     \tF"},
    {"Type", kPoint, "point", 5, "point {\r\n  int  x\r\n  int  y\r\n}"},
    {"ChainToMemberOfPlainType", kPoint, "p.x", 5, "int    x"},
    {"ChainThroughArrow", kNode, "n->next->v", 5, "int    v"},
    {"ChainToStructureMember", kNode, "n->at", 5, "point {\r\n  int  x\r\n  int  y\r\n}  at"},
    {"ChainUnknownMember", kPoint, "p.zz", 5, ""},
    {"NotVisible", "V G count 1 12 int", "count", 11, ""},
    {"Unknown", "V G count 1 12 int", "other", 20, ""},
    {"KindCOnly", "C G count 1 1 5 x", "count", 20, ""},
    {"SelfReferenceChain", "V G point 1 5 point\nT G point 1 3 \"{int x, int y}\"", "point.x", 6,
     ""},
    {"SelfReferenceChainEnd", "V G point 1 5 point\nT G point 1 3 \"{int x, int y}\"", "point.",
     6, ""},
    // The variable's plain hint gives way to the type's, whose chain goes round too.
    {"SelfReferenceWord", "V G point 1 5 point\nT G point 1 3 \"{int x, int y}\"", "point", 6,
     ""},
};
class EsymHint : public ::testing::TestWithParam<HintRow> {};
TEST_P(EsymHint, Text)
{
    TesymFileData data;
    loadText(data, GetParam().esym);
    // The check inside hintOf runs for each row too, so rows with an empty hint also demand a
    // false result.
    EXPECT_EQ(hintOf(data, GetParam().word, 1, GetParam().line), GetParam().hint);
}
INSTANTIATE_TEST_SUITE_P(Rows, EsymHint, ::testing::ValuesIn(kHintRows),
                         [](const auto &row) { return std::string(row.param.name); });

// --- a realistic two-file project -------------------------------------------------------------

class EsymProject : public ::testing::Test {
protected:
    // Runs before each test on a new fixture object, so no test sees changes made by another. If
    // the load fails, the test body is skipped.
    void SetUp() override { ASSERT_TRUE(data.LoadSymbolFile(kFixtures + "blink.esym")); }
    TesymFileData data;
};

TEST_F(EsymProject, CompletionInsideMain)
{
    // The whole list is compared, so an additional, missing or reordered item fails. Functions
    // without a text of their own show the generated prototype, as printf(p1,[p2]) does.
    EXPECT_EQ(completion(data, "", 0, 20),
              "Variable PORTB     \tunsigned int8#1|"
              "Variable ticks     \tint#1|"
              "Variable i     \tint#1|"
              "Variable where     \tpoint#1|"
              "Variable list     \tnode*#1|"
              "Variable lcd_row     \tint#1|"
              "Function delay_ms     \tdelay_ms(p1)#5|"
              "Function delay_us     \tdelay_us(p1)#5|"
              "Function printf     \tprintf(p1,[p2])#5|"
              "Function output_high     \tvoid output_high(int pin)#5|"
              "Function main     \tvoid main(void)#5|"
              "Function lcd_init     \tvoid lcd_init(int mode)#5|"
              "Function lcd_putc     \tvoid lcd_putc(char c)#5|"
              "Type point     \t{int x, int y}#2|"
              "Type node     \t{int value, node* next, point pos}#2|"
              "Define __DEVICE__     \t877#4|"
              "Define LED     \tPIN_B0#4|"
              "Define BLINK_MS     \t250#4");
}

TEST_F(EsymProject, CompletionInTheSecondFile)
{
    // The blank after the name matters: without it, any variable whose name begins with i would
    // match.
    EXPECT_EQ(completion(data, "", 1, 15).find("Variable i "), std::string::npos);
    EXPECT_NE(completion(data, "", 1, 15).find("Variable busy     \tint1#1"), std::string::npos);
    EXPECT_NE(completion(data, "", 1, 15).find("Variable after     \tint#1"), std::string::npos);
    EXPECT_EQ(completion(data, "", 1, 15).find("Variable c "), std::string::npos);
}

TEST_F(EsymProject, MemberCompletion)
{
    EXPECT_EQ(completion(data, "where.", 0, 20), "Variable x     \tint#0|Variable y     \tint#0");
    // The variable is a pointer, so the star is dropped from node* to find the type; next is a
    // pointer as well and gets its arrow item.
    EXPECT_EQ(completion(data, "list->", 0, 20),
              "Variable value     \tint#0|Variable next     \tnode*#0|"
              "Variable next->     \tnode*#0|Variable pos     \tpoint#0");
    // Three steps deep: list to node, next to node again, then pos to point.
    EXPECT_EQ(completion(data, "list->next->pos.", 0, 20),
              "Variable x     \tint#0|Variable y     \tint#0");
    EXPECT_EQ(completion(data, "where.", 0, 50), ""); // outside main
}

TEST_F(EsymProject, Hints)
{
    EXPECT_EQ(hintOf(data, "where", 0, 20), "point {\r\n  int  x\r\n  int  y\r\n}  where");
    // The chain ends at an int member, so the hint is one short line and not a structure.
    EXPECT_EQ(hintOf(data, "list->pos.x", 0, 20), "int    x");
    EXPECT_EQ(hintOf(data, "lcd_putc", 0, 20), "Function lcd_putc\r\nvoid lcd_putc(char c)");
    // The hint uses the prototype generated at load time, the same text that completion shows.
    EXPECT_EQ(hintOf(data, "printf", 0, 20), "Function printf\r\nprintf(p1,[p2])");
    EXPECT_EQ(hintOf(data, "timer_isr", 0, 20), ""); // declared further down
    EXPECT_EQ(hintOf(data, "ticks", 1, 1), "int     \tticks");
}

// --- change callbacks -------------------------------------------------------------------------

// What the recording callbacks saw: who, data and flag per call.
std::string g_calls;
// The callbacks are plain functions without captures, so the expected sender has to be reached
// through a global. It is set before the first notification, or the check in record fails.
const TesymFileData *g_sender = nullptr;

// Each letter makes a separate function with its own address, so the same letter used twice stands
// for the same code.
template <char Who>
void record(std::intptr_t data, TesymFileData &sender, int flag)
{
    EXPECT_EQ(&sender, g_sender);
    // A call by b with data 2 and flag 7 is recorded as "b2:7 ", so the joined text shows order,
    // data and flag at once.
    g_calls += std::string(1, Who) + std::to_string(data) + ":" + std::to_string(flag) + " ";
}

TEST(EsymCallbacks, OneRegistrationPerOwnerAndPerCodeInRegistrationOrder)
{
    TesymFileData data;
    g_sender = &data;
    g_calls.clear();
    // Only the addresses of these ints matter, as owner identities; their values are not read.
    int ownerA = 0;
    int ownerB = 0;
    int ownerC = 0;
    // Registered ahead of ownerA on purpose: the expected order is that of registration, not of
    // the owners' declarations.
    data.RegisterChangeCallback(&ownerB, true, record<'b'>, 2);
    data.RegisterChangeCallback(&ownerA, true, record<'a'>, 1);
    data.RegisterChangeCallback(&ownerB, true, record<'x'>, 3); // the owner has one already
    data.RegisterChangeCallback(&ownerC, true, record<'a'>, 4); // so has the code
    data.NotifyChanged(7);
    // Both later registrations were ignored without replacing anything: ownerB keeps data 2, and
    // code a is not added again for ownerC.
    EXPECT_EQ(g_calls, "b2:7 a1:7 ");

    // Unregistering takes the first item with the same owner or the same code.
    g_calls.clear();
    // ownerC has no registration of its own, but the code matches ownerB's item, and that one is
    // removed.
    data.RegisterChangeCallback(&ownerC, false, record<'b'>, 0);
    data.NotifyChanged(0);
    EXPECT_EQ(g_calls, "a1:0 ");
    data.RegisterChangeCallback(&ownerB, false, nullptr, 0); // gone already: nothing happens
    // Accepted this time, because neither ownerC nor code c is registered yet.
    data.RegisterChangeCallback(&ownerC, true, record<'c'>, 5);
    // With a null code the item is found by its owner alone.
    data.RegisterChangeCallback(&ownerA, false, nullptr, 0);
    g_calls.clear();
    data.NotifyChanged(1);
    EXPECT_EQ(g_calls, "c5:1 ");
}

// Gives the capture-free lambdas what they need through one pointer: whom to remove and where to
// note the calls.
struct RemovingCalls {
    TesymFileData *data = nullptr;
    int *second = nullptr;
    std::string calls;
};

TEST(EsymCallbacks, CallbackRemovingAnother)
{
    TesymFileData data;
    int first = 0;
    int second = 0;
    // Declared after the data and both owners, whose addresses it holds; it has to stay alive
    // through both notifications.
    RemovingCalls state{&data, &second, {}};
    data.RegisterChangeCallback(&first, true,
                                [](std::intptr_t context, TesymFileData &sender, int) {
                                    auto &removing = *reinterpret_cast<RemovingCalls *>(context);
                                    removing.calls += "first ";
                                    // Changes the list while NotifyChanged is going through it, so
                                    // that loop must cope with items vanishing ahead of its
                                    // position.
                                    sender.RegisterChangeCallback(removing.second, false,
                                                                  nullptr, 0);
                                },
                                dataOf(&state));
    data.RegisterChangeCallback(&second, true,
                                [](std::intptr_t context, TesymFileData &, int) {
                                    reinterpret_cast<RemovingCalls *>(context)->calls += "second ";
                                },
                                dataOf(&state));
    data.NotifyChanged(0);
    // The second round shows that the first callback is still registered and the removed one stays
    // gone.
    data.NotifyChanged(0);
    // The second callback is skipped even in the round that removed it; walking a copy of the list
    // would still have called it.
    EXPECT_EQ(state.calls, "first first ");
}

TEST(EsymCallbacks, LoadTellsWithTheNewData)
{
    const ScratchDir dir;
    test::writeFile(dir / "a.esym", "V G a 1 1 int\nV G b 1 1 int\n");
    TesymFileData data;
    // The flag starts at -1, so a callback that was never called cannot pass for one called with
    // flag 0.
    std::pair<std::size_t, int> seen{0, -1}; // entries and flag
    data.RegisterChangeCallback(&data, true,
                                [](std::intptr_t context, TesymFileData &sender, int flag) {
                                    *reinterpret_cast<std::pair<std::size_t, int> *>(context) = {
                                        sender.All().size(), flag};
                                },
                                dataOf(&seen));
    ASSERT_TRUE(data.LoadSymbolFile((dir / "a.esym").string()));
    // Counted inside the callback, so both entries must be in place before anyone is told.
    EXPECT_EQ(seen.first, 2u);
    // A load notifies with flag 0; other values come from direct NotifyChanged calls.
    EXPECT_EQ(seen.second, 0);
}

TEST(EsymLabels, ByImageIndex)
{
    // The numbers match the image index of completion items, where 1 is a variable and 5 a
    // function. Index 3 and values outside 1 to 5 give an empty label. Member items use image 0
    // yet read "Variable", so their label cannot come from looking up their own index.
    EXPECT_EQ(TesymFileData::KindLabel(1), "Variable");
    EXPECT_EQ(TesymFileData::KindLabel(2), "Type");
    EXPECT_EQ(TesymFileData::KindLabel(3), "");
    EXPECT_EQ(TesymFileData::KindLabel(4), "Define");
    EXPECT_EQ(TesymFileData::KindLabel(5), "Function");
    EXPECT_EQ(TesymFileData::KindLabel(0), "");
    EXPECT_EQ(TesymFileData::KindLabel(6), "");
}

} // namespace
} // namespace qvx
