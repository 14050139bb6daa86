// Loading and saving: bytes unchanged, the three line-end styles, TABs detached and attached,
// word wrap, read errors, and a large generated file with bookmarks.
#include "ide/editor/core/linestore.h"

#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "storedump.h"
#include "testing/textgen/textgen.h"
#include "tests/ide/editor/support/fakeowner.h"
#include "tests/support/buildpaths.h"
#include "tests/support/filetree.h"
#include "tests/support/scratch.h"

namespace qvx::test {
namespace {

// Runs the line store's load and save over sample files, short byte strings and generated C text,
// comparing the lines held and the bytes written back. Detached stores show the plain round trip;
// stores with a FakeOwner attached show what a load does to the control and how TABs turn into
// blanks. The big generated file joins the two: the detached store gives the reference text for
// the attached one, whose bookmarks are then followed through edits. The generator has a test of
// its own at the end. Sample files are found relative to the test source folder.
std::string dataFile(const std::string &name)
{
    return std::string(QVX_TEST_SOURCE_DIR) + "/../data/" + name;
}

struct FileCase {
    const char *name;
    const char *file;
    std::vector<std::string> lines;
    LineBreak style;
    // A final break does not add an empty entry to the lines, so it has to be recorded here: "a\n"
    // and "a" both hold one line.
    bool endsWithBreak;
};

// GoogleTest finds this overload by the type of the row and prints the name instead of the raw
// bytes of the struct.
void PrintTo(const FileCase &row, std::ostream *out)
{
    *out << row.name;
}

// Literals such as "\xB0" "C" are split because a hex escape takes in all hex digits that follow,
// and C is one of them.
const FileCase kFiles[] = {
    {"Lf", "lf.txt", {"first line", "second line", "", "fourth after an empty one"},
     LineBreak::LF, true},
    {"CrLf", "crlf.txt", {"first line", "second line", "", "fourth after an empty one"},
     LineBreak::CRLF, true},
    {"Cr", "cr.txt", {"first line", "second line", "", "fourth after an empty one"},
     LineBreak::CR, true},
    {"NoFinalBreak", "nofinal.txt", {"no break", "after the last line"}, LineBreak::LF, false},
    {"HighBytes", "highbytes.txt", {"caf\xE9 \xB5s 25\xB0" "C", "\x80\x81\x9F\xA0\xFF", "\xFE\xFD end"},
     LineBreak::CRLF, true},
    {"Utf8", "utf8.txt", {"\xC2\xB5s \xE2\x86\x92 25\xC2\xB0" "C", "\xE2\x9C\x93 done \xF0\x9F\x94\xA7"},
     LineBreak::LF, true},
    {"Tabs", "tabs.c",
     {"#include <16F877A.h>", "", "void main(void)", "{", "\tint\tx;", "\tx = 1;\t// one TAB",
      "\t\tx++;", "  \tfoo(x);\t\t/* two */", "}\t"},
     LineBreak::LF, true},
};

// ScratchTest is already a test fixture, so the parameter comes in through WithParamInterface;
// TestWithParam would add a second Test base.
class LineStoreFiles : public ScratchTest, public ::testing::WithParamInterface<FileCase> {};

TEST_P(LineStoreFiles, LoadSplitsLinesAndSaveGivesTheSameBytes)
{
    const FileCase &row = GetParam();
    LineStore store;
    ASSERT_TRUE(store.LoadFromFile(dataFile(row.file)));
    EXPECT_EQ(store.Strings(), row.lines);
    EXPECT_EQ(store.LineBreakStyle(), row.style);
    EXPECT_EQ(store.EndsWithLineBreak(), row.endsWithBreak);

    const std::string copy = (scratch / "copy").string();
    ASSERT_TRUE(store.SaveToFile(copy));
    // The files themselves are compared, not Text(), so a change made to line ends while writing
    // would show up as well.
    EXPECT_EQ(readFile(copy), readFile(dataFile(row.file)));
}

INSTANTIATE_TEST_SUITE_P(Rows, LineStoreFiles, ::testing::ValuesIn(kFiles),
                         [](const auto &row) { return std::string(row.param.name); });

TEST_F(ScratchTest, MixedLineEndsComeBackInTheFirstStyle)
{
    LineStore store;
    ASSERT_TRUE(store.LoadFromFile(dataFile("mixed.txt")));
    EXPECT_EQ(store.Strings(), (std::vector<std::string>{"starts with CR LF", "then LF", "then CR",
                                                         "then CR LF again", "end"}));
    // The first break in the file is CR LF, so it is written after every line, the ones that ended
    // in a lone LF or CR included. Such a file does not come back byte for byte.
    EXPECT_EQ(store.Text(), "starts with CR LF\r\nthen LF\r\nthen CR\r\nthen CR LF again\r\nend\r\n");
}

struct Bytes {
    const char *name;
    std::string bytes;
    std::vector<std::string> lines;
    // Left empty, it means that the saved text must equal the input bytes.
    std::string saved = {}; // when it differs from bytes
};

void PrintTo(const Bytes &row, std::ostream *out)
{
    *out << row.name;
}

// In "a\n\r\nb" the first break is LF, which sets the style; the CR LF after it counts as one
// break, giving the lines "a", "" and "b", saved as "a\n\nb". The NUL row passes the lengths 4 and
// 3 because a string built from a plain literal would stop at the NUL.
const Bytes kBytes[] = {
    {"Empty", "", {}},
    {"OnlyALineBreak", "\n", {""}},
    {"OnlyACrLf", "\r\n", {""}},
    {"TwoEmptyLines", "\r\r", {"", ""}},
    {"NoBreakAtAll", "abc", {"abc"}},
    {"LfThenCrLfIsOneBreakEach", "a\n\r\nb", {"a", "", "b"}, "a\n\nb"},
    {"CrAtTheVeryEnd", "a\r", {"a"}},
    {"NulBytesKept", std::string("a\0b\n", 4), {std::string("a\0b", 3)}},
};

class LineStoreBytes : public ScratchTest, public ::testing::WithParamInterface<Bytes> {};

TEST_P(LineStoreBytes, RoundTrip)
{
    const std::string file = (scratch / "in").string();
    writeFile(file, GetParam().bytes);
    LineStore store;
    // This line must be gone afterwards, which shows that a load replaces the text and does not
    // append to it.
    store.Add("replaced by the load");
    ASSERT_TRUE(store.LoadFromFile(file));
    EXPECT_EQ(store.Strings(), GetParam().lines);
    EXPECT_EQ(store.Text(), GetParam().saved.empty() ? GetParam().bytes : GetParam().saved);
}

INSTANTIATE_TEST_SUITE_P(Rows, LineStoreBytes, ::testing::ValuesIn(kBytes),
                         [](const auto &row) { return std::string(row.param.name); });

TEST(LineStoreText, ANewTextIsWrittenWithLfAndAFinalBreak)
{
    LineStore store;
    store.AddStrings({"a", "b"});
    EXPECT_EQ(store.Text(), "a\nb\n");
}

TEST(LineStoreText, EditsKeepTheLoadedStyle)
{
    LineStore store;
    ScratchDir dir;
    // The file has CR LF and no final break. The added third line is parted from the second by CR
    // LF, and the text still ends without a break.
    writeFile(dir / "f", "one\r\ntwo");
    ASSERT_TRUE(store.LoadFromFile((dir / "f").string()));
    store.Add("three");
    store.Put(0, "ONE");
    EXPECT_EQ(store.Text(), "ONE\r\ntwo\r\nthree");
}

TEST_F(ScratchTest, AMissingFileChangesNothing)
{
    LineStore store;
    FakeOwner owner(&store);
    store.AddStrings({"kept"});
    // Attaching and filling the store may have left calls behind; from here on only the failed
    // load can add one.
    owner.calls.clear();
    const auto loaded = store.LoadFromFile((scratch / "missing.c").string());
    ASSERT_FALSE(loaded);
    EXPECT_NE(loaded.error().text().find("missing.c"), std::string::npos) << loaded.error().text();
    EXPECT_EQ(store.Strings(), std::vector<std::string>{"kept"});
    EXPECT_TRUE(owner.calls.empty()) << "the undo list and caret are left alone too";
}

TEST_F(ScratchTest, SaveIntoAMissingFolderFails)
{
    LineStore store;
    store.Add("x");
    // The parent folders do not exist, and the save must report that instead of creating them.
    const auto saved = store.SaveToFile((scratch / "no" / "such" / "file").string());
    ASSERT_FALSE(saved);
    EXPECT_NE(saved.error().text().find("file"), std::string::npos);
}

TEST(LineStoreTabs, DetachedLoadKeepsTabsAttachedLoadExpandsThemEvenWithKeepTabs)
{
    LineStore detached;
    ASSERT_TRUE(detached.LoadFromFile(dataFile("tabs.c")));
    EXPECT_EQ(detached.Get(7), "  \tfoo(x);\t\t/* two */");

    LineStore attached;
    FakeOwner owner(&attached);
    // Keeping TABs is switched on, yet the attached load still has to expand them.
    owner.keepTabsValue = true;
    owner.tabSize = 3;
    ASSERT_TRUE(attached.LoadFromFile(dataFile("tabs.c")));
    // With a tab size of 3 the two leading blanks and the TAB make 5, "foo(x);" adds 7, two TABs
    // add 6 and the comment 9: 27 characters, which is also the longest line checked below.
    EXPECT_EQ(attached.Get(7), "     foo(x);      /* two */");
    EXPECT_EQ(attached.Get(4), "   int   x;");
    EXPECT_EQ(attached.LongestLine(), 27);
}

TEST(LineStoreTabs, AttachedLoadResetsTheControlAndRefreshesOnce)
{
    LineStore store;
    FakeOwner owner(&store);
    store.AddStrings({"old", "text"});
    store.CreateLineProp(1)->breakpoint = true;
    owner.caretX = 2;
    owner.caretY = 1;
    owner.calls.clear();
    owner.linesChanged = 0;
    ASSERT_TRUE(store.LoadFromFile(dataFile("lf.txt")));
    EXPECT_EQ(owner.count("ClearActiveUndo"), 1);
    EXPECT_EQ(owner.count("DropLexerCache"), 1);
    EXPECT_EQ(owner.linesChanged, 1);
    // Refresh has to come after everything else the load asks of the control, the rewrap and the
    // fold scan included.
    EXPECT_EQ(owner.calls.back(), "Refresh");
    EXPECT_EQ(owner.count("RewrapLines"), 1);
    EXPECT_EQ(owner.count("RescanFoldRegions"), 1);
    EXPECT_EQ(owner.caretX, 0);
    EXPECT_EQ(owner.caretY, 0);
    EXPECT_EQ(store.GetLineProp(1), nullptr) << "the old marks went with the old text";
}

TEST(LineStoreWrap, SavingWritesEachLogicalLineOnce)
{
    LineStore store;
    FakeOwner owner(&store);
    // "int value = 1;" wrapped after "int " and "value ", then a line of its own.
    store.AddStrings({"int ", "value ", "= 1;", "next"});
    store.CreateLineProp(1)->wrapContinuation = true;
    store.CreateLineProp(2)->wrapContinuation = true;
    EXPECT_EQ(store.Text(), "int value = 1;\nnext\n");
}

// A 2,000-line generated file with TABs and CR LF: the detached round trip is byte-identical;
// attached with keepTabs the TABs become blanks; bookmarks follow inserted and deleted lines,
// the deleted last line's scenario included.
TEST_F(ScratchTest, GeneratedFileRoundTripWithBookmarks)
{
    textgen::Options options;
    options.seed = 4;
    options.lines = 2000;
    options.lineBreak = "\r\n";
    const std::string input = textgen::generateC(options);
    // Without a TAB in the input the expansion check further down would prove nothing.
    ASSERT_NE(input.find('\t'), std::string::npos);
    const std::string file = (scratch / "big.c").string();
    writeFile(file, input);

    LineStore detached;
    ASSERT_TRUE(detached.LoadFromFile(file));
    ASSERT_EQ(detached.Count(), 2000);
    ASSERT_TRUE(detached.SaveToFile((scratch / "detached.c").string()));
    EXPECT_EQ(readFile(scratch / "detached.c"), input);

    LineStore attached;
    FakeOwner owner(&attached);
    owner.keepTabsValue = true;
    ASSERT_TRUE(attached.LoadFromFile(file));
    ASSERT_EQ(attached.Count(), 2000);
    for (int i = 0; i < attached.Count(); ++i) {
        ASSERT_EQ(attached.Line(i).find('\t'), std::string_view::npos) << "line " << i;
        // The expected line is built from the detached copy, which still has its TABs, with four
        // blanks for each one wherever it stands.
        std::string expanded;
        for (const char ch : detached.Line(i))
            expanded += ch == '\t' ? std::string(4, ' ') : std::string(1, ch);
        ASSERT_EQ(attached.Line(i), expanded) << "line " << i;
    }

    BookmarkTable &marks = owner.bookmarks;
    // The texts are kept so that the later checks can tell whether a bookmark still sits on the
    // same line, not merely on a plausible number.
    const std::string line10 = attached.Get(10);
    const std::string line500 = attached.Get(500);
    const std::string line1998 = attached.Get(1998);
    marks.SetBookmark(1, 10, attached);
    marks.SetBookmark(2, 500, attached);
    marks.SetBookmark(3, 1998, attached);
    // The bookmarks go from 10, 500, 1998 to 11, 501, 1999 here, then to 11, 502, 2000 with the
    // insert at 500, and back to 11, 501, 1999 with the delete at 200. The count is 2000 + 2 - 1 =
    // 2001, so the last index is 2000.
    attached.Insert(0, "// inserted at the top");
    attached.Insert(500, "// inserted between");
    attached.Delete(200); // between bookmarks 1 and 2
    ASSERT_EQ(dumpBookmarks(marks), "bm:1=11,2=501,3=1999");
    ASSERT_EQ(attached.Count(), 2001);
    // The last line goes; bookmark 3 on the line above it stays there, mark and all.
    owner.caretY = 2000;
    attached.Delete(2000);
    EXPECT_EQ(dumpBookmarks(marks), "bm:1=11,2=501,3=1999");
    EXPECT_EQ(attached.Get(11), line10);
    EXPECT_EQ(attached.Get(501), line500);
    EXPECT_EQ(attached.Get(1999), line1998);
    // Bookmark 1 disappears with its line, and the two below move up by one, from 501 to 500 and
    // from 1999 to 1998.
    attached.Delete(11); // bookmark 1's own line
    EXPECT_EQ(dumpBookmarks(marks), "bm:2=500,3=1998");

    const std::string saved = (scratch / "attached.c").string();
    ASSERT_TRUE(attached.SaveToFile(saved));
    LineStore reloaded;
    ASSERT_TRUE(reloaded.LoadFromFile(saved));
    EXPECT_EQ(reloaded.Strings(), attached.Strings());
    EXPECT_EQ(reloaded.LineBreakStyle(), LineBreak::CRLF);
    for (int i = 0; i < attached.Count(); ++i) {
        const LineProps *props = attached.GetLineProp(i);
        // The mark in the line props must agree with the bookmark table on every line, so no stale
        // mark may stay where a bookmark used to be. A line without props counts as unmarked.
        EXPECT_EQ(props && props->bookmark, i == 500 || i == 1998) << "line " << i;
    }
}

TEST(TextGen, SameSeedSameBytesAndTheRequestedShape)
{
    textgen::Options options;
    options.seed = 77;
    options.lines = 3000;
    options.lineBreak = "\r";
    options.finalLineBreak = false;
    const std::string text = textgen::generateC(options);
    EXPECT_EQ(text, textgen::generateC(options));
    // Without a final break, 3000 lines have 2999 breaks between them.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\r'), 2999);
    EXPECT_EQ(text.find('\n'), std::string::npos);
    for (const char *piece : {"#region", "#endregion", "/*", "//", "\\\"", "{", "\t"})
        EXPECT_NE(text.find(piece), std::string::npos) << piece;
    EXPECT_TRUE(std::any_of(text.begin(), text.end(), [](char ch) {
        // Where char is signed this byte is negative and would never equal 0xE9 without the cast.
        return static_cast<unsigned char>(ch) == 0xE9;
    })) << "a byte 128-255 on its own";
    EXPECT_NE(text.find("\xE2\x86\x92"), std::string::npos) << "a UTF-8 sequence";
    options.seed = 78;
    EXPECT_NE(textgen::generateC(options), text);
}

} // namespace
} // namespace qvx::test
