// Text documents on a shared editor core: loading with and without TAB expansion, saving by the
// full name (read-only files, backups, failures), line access, the caret and selection
// operations, bookmarks in the settings file, and documents kept apart while they take turns
// in the one editor.
#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ide/editor/core/memogutter.h"
#include "platform/inifile.h"
#include "platform/paths.h"
#include "tests/ide/documents/core/memo/memoharness.h"
#include "tests/support/filetree.h"
#include "tests/support/scratch.h"

namespace qvx::test {
namespace {

namespace fs = std::filesystem;

// Drives text documents through one MemoWindow, whose single MemoCore shows the document activated
// last. The tests write files into a scratch folder and open them with window.document, which
// loads a file without activating it. Edits made through memo land in the shown document, so
// Activate has to come before them, while calls on a hidden document must change its own text and
// leave the shown one in place. Results are read back from the document, the core, the settings
// file or the bytes on disk.
constexpr char kTabbed[] = "int main()\r\n{\r\n\treturn 0;\r\n}\r\n";

class MemoDocument : public ScratchTest {
protected:
    // Writes the bytes and returns the full name to open. The name is appended directly, so
    // scratch.dir() has to end in a separator. Calling it again with the same name starts over
    // with fresh content, which the loops below rely on.
    std::string file(const std::string &name, const std::string &bytes)
    {
        writeFile(scratch / name, bytes);
        return scratch.dir() + name;
    }
    MemoWindow window;
    MemoCore &memo = window.editor.memo;
};

TEST_F(MemoDocument, LoadExpandsTabsUnlessTheEditorKeepsThemAndSavesByteForByte)
{
    const struct {
        bool keepTabs;
        const char *line2;
        const char *saved; // after a save without edits
    } kRows[] = {
        {false, "    return 0;", "int main()\r\n{\r\n    return 0;\r\n}\r\n"},
        {true, "\treturn 0;", kTabbed},
    };
    for (const auto &row : kRows) {
        // Set before the document is opened, because TABs are expanded while loading, not while
        // saving.
        memo.Properties.keepTabs = row.keepTabs;
        const std::string name = file("a.c", kTabbed);
        auto document = window.document(name);
        EXPECT_EQ(document->GetLineText(2), row.line2) << row.keepTabs;
        EXPECT_FALSE(document->IsModified());
        // Save writes the file even when nothing was edited: in the first row the TAB on disk
        // turns into four blanks although IsModified() was false.
        document->Save();
        EXPECT_EQ(readFile(name), row.saved) << row.keepTabs;
    }
}

TEST_F(MemoDocument, LineTextAndTextJoinedByCrLf)
{
    // The final line end closes "two" and does not start a third line, so index 2 is already
    // outside and reads as an empty text.
    auto document = window.document(file("b.txt", "one\ntwo\n"));
    const struct {
        int index;
        const char *text;
    } kRows[] = {{0, "one"}, {1, "two"}, {-1, ""}, {2, ""}, {INT_MAX, ""}};
    for (const auto &row : kRows)
        EXPECT_EQ(document->GetLineText(row.index), row.text) << row.index;
    EXPECT_EQ(document->GetText(), "one\r\ntwo");
    // Mixed line ends are all taken as line breaks, and GetText joins the lines with CR LF
    // whatever they were before.
    document->SetText("x\r\ny\nz");
    EXPECT_EQ(document->GetText(), "x\r\ny\r\nz");
}

TEST_F(MemoDocument, AnUnreadableFileIsReportedAndLeavesTheTextAsItWas)
{
    auto document = window.document(file("c.txt", "kept\n"));
    EXPECT_THROW(document->LoadFromFile(scratch.dir() + "missing.txt"), std::runtime_error);
    EXPECT_EQ(document->GetText(), "kept");
}

// A relative name is resolved once; the current folder follows the open project.
TEST_F(MemoDocument, SaveWritesTheFileItWasOpenedFromAfterTheFolderChanged)
{
    // This file lies in the first folder only. A save that resolved "a.c" again after the folder
    // change would create other/a.c and leave this one old.
    file("a.c", "old\n");
    fs::create_directories(scratch / "other");
    const std::string start = currentFolder();
    ASSERT_TRUE(setCurrentFolder(scratch.dir()));
    auto document = window.document("a.c");
    document->Activate();
    memo.InsertText("new ");
    ASSERT_TRUE(setCurrentFolder(scratch.dir() + "other/"));
    document->Save();
    (void)setCurrentFolder(start);
    EXPECT_EQ(readFile(scratch / "a.c"), "new old\n");
    EXPECT_FALSE(fs::exists(scratch / "other" / "a.c"));
    EXPECT_FALSE(document->IsModified());
}

TEST_F(MemoDocument, ReadOnlyFileIsMadeWritableAndSavedWithABackupWhenModified)
{
    for (const bool modified : {false, true}) {
        const std::string name = file("r.c", "line\n");
        // Removes a backup from an earlier round, so that the check below sees what this Save
        // made.
        fs::remove(scratch / "r.bak");
        auto document = window.document(name);
        document->Activate();
        if (modified)
            memo.InsertText("x");
        // The write permission goes after loading and editing, so Save is the first step to meet a
        // read-only file.
        fs::permissions(name, fs::perms::owner_write | fs::perms::group_write |
                                  fs::perms::others_write, fs::perm_options::remove);
        document->Save();
        EXPECT_NE(fs::status(name).permissions() & fs::perms::owner_write, fs::perms::none);
        EXPECT_EQ(readFile(name), modified ? "xline\n" : "line\n");
        // The backup appears just for the modified document and holds the bytes from before the
        // save, without the inserted x.
        EXPECT_EQ(fs::exists(scratch / "r.bak"), modified) << modified;
        if (modified) {
            EXPECT_EQ(readFile(scratch / "r.bak"), "line\n");
        }
    }
}

TEST_F(MemoDocument, AFailedWriteThrowsAndTheDocumentStaysModified)
{
    fs::create_directories(scratch / "gone");
    auto document = window.document(file("gone/g.c", "g\n"));
    document->Activate();
    memo.InsertText("edit ");
    // With its folder gone the file cannot be created, which makes the write itself fail.
    fs::remove_all(scratch / "gone");
    EXPECT_THROW(document->Save(), std::runtime_error);
    EXPECT_TRUE(document->IsModified());
    // The failed save must also leave the document attached to the editor, so that the user can go
    // on with the unsaved text.
    EXPECT_EQ(memo.GetMemoSource(), &document->Source());
}

// Two documents take turns in the editor: each keeps its caret, selection, undo steps and
// modified flag.
TEST_F(MemoDocument, DocumentsTakingTurnsKeepTheirStateApart)
{
    auto a = window.document(file("a.c", "alpha\nbeta\n"));
    auto b = window.document(file("b.c", "gamma\n"));
    a->Activate();
    memo.InsertText("A");
    a->SelectRange(1, 1, 0, 3);
    b->Activate();
    memo.InsertText("B");
    b->SetCaretPos(0, 2);
    a->Activate();
    EXPECT_EQ(memo.GetSelText(), "bet");
    EXPECT_EQ(a->GetCaretLine(), 1);
    EXPECT_TRUE(a->IsModified());
    a->Undo();
    EXPECT_EQ(a->GetLineText(0), "alpha");
    // One Undo empties the history: neither the selection nor the insertion made in b counts as a
    // step of a.
    EXPECT_FALSE(a->CanUndo());
    b->Activate();
    EXPECT_EQ(b->GetCaretCol(), 2);
    EXPECT_EQ(b->GetLineText(0), "Bgamma");
    EXPECT_TRUE(b->CanUndo());
    // Four activations, a, b, a and b, brought the control to the front once each.
    EXPECT_EQ(window.editor.control.shown, 4);
}

TEST_F(MemoDocument, GotoLineClampsToTheText)
{
    auto document = window.document(file("g.txt", "1\n2\n3\n"));
    document->Activate();
    // Three lines, so 4 and 1000 both end on index 2, and 0 goes to the first line like 1 does.
    const struct {
        int line; // 1-based
        int caretLine;
    } kRows[] = {{0, 0}, {1, 0}, {3, 2}, {4, 2}, {1000, 2}};
    for (const auto &row : kRows) {
        document->GotoLine(row.line);
        EXPECT_EQ(document->GetCaretLine(), row.caretLine) << row.line;
    }
}

TEST_F(MemoDocument, SelectRangeTakesStartLineEndLineStartColEndCol)
{
    auto document = window.document(file("s.txt", "0123456789\nabcdefghij\n"));
    document->Activate();
    document->SelectRange(0, 1, 8, 2);
    EXPECT_EQ(memo.GetSelText(), "89\r\nab");
    EXPECT_TRUE(document->HasSelection());
    EXPECT_TRUE(document->CanCut());
    document->Cut();
    EXPECT_EQ(document->GetLineText(0), "01234567cdefghij");
    EXPECT_TRUE(document->CanPaste());
    document->Paste();
    EXPECT_EQ(document->GetText(), "0123456789\r\nabcdefghij");
}

// An error position without columns comes as column -2 (form A's start as -1): the caret goes
// to the start of that line, also when the user had text selected.
TEST_F(MemoDocument, SelectRangeBeforeTheLineStartGoesToTheLineStart)
{
    auto document = window.document(file("e.c", "int a;\nint b;\nint c;\n"));
    document->Activate();
    // Negative columns count as 0, so -1 to 3 selects "int". The caret column is still reported as
    // 0 there, the start of the range and not its end.
    const struct {
        int startCol, endCol;
        const char *selected;
    } kRows[] = {{-2, -2, ""}, {-1, 3, "int"}};
    for (const auto &row : kRows) {
        // Starts from a full selection, which SelectRange must drop even when its own range is
        // empty.
        document->SelectAll();
        document->SelectRange(1, 1, row.startCol, row.endCol);
        EXPECT_EQ(document->GetCaretLine(), 1) << row.startCol;
        EXPECT_EQ(document->GetCaretCol(), 0) << row.startCol;
        EXPECT_EQ(memo.GetSelText(), row.selected) << row.startCol;
    }
}

TEST_F(MemoDocument, FileNameAtCaretIsTheRunOfNameCharactersAroundIt)
{
    auto document = window.document(file("n.txt", "see \"src/a_b.c\" now\n"));
    document->Activate();
    // The name runs from column 5 to 13 between quotes at 4 and 14. At 14 the character before the
    // caret belongs to it; at 4 there is a blank before and a quote at the caret, so nothing is
    // found.
    const struct {
        int column;
        const char *name;
    } kRows[] = {
        {9, "src/a_b.c"},  // inside
        {14, "src/a_b.c"}, // just after it
        {5, "src/a_b.c"},  // the one that begins at the caret
        {4, ""},           // neither side
        {19, "now"},       // the end of the line
    };
    for (const auto &row : kRows) {
        document->SetCaretPos(0, row.column);
        EXPECT_EQ(document->GetFileNameAtCaret(), row.name) << row.column;
    }
}

TEST_F(MemoDocument, MouseTextPositionReadsAColumnOfZeroAsTheLargestInteger)
{
    auto document = window.document(file("m.txt", "abcdef\nghijkl\n"));
    document->Activate();
    const Rect text = memo.GetTextRect();
    window.editor.pointer = {text.left + 3 * 8 + 1, text.top + 16 + 1};
    const TTextPoint inside = document->GetMouseTextPos();
    EXPECT_EQ(inside.X, 3);
    EXPECT_EQ(inside.Y, 1);
    window.editor.pointer = {text.left + 1, text.top + 1};
    EXPECT_EQ(document->GetMouseTextPos().X, INT_MAX);
}

TEST_F(MemoDocument, ToggleBookmarkOnTheFirstLineClearsItAndTogglesBack)
{
    auto document = window.document(file("t.txt", "first\nsecond\n"));
    document->Activate();
    document->ToggleBookmark(0);
    ASSERT_TRUE(document->IsBookmarkSet(0));
    EXPECT_TRUE(memo.IsLineBookmarked(0));
    document->ToggleBookmark(0);
    EXPECT_FALSE(document->IsBookmarkSet(0));
    EXPECT_FALSE(memo.IsLineBookmarked(0));
    document->ToggleBookmark(0);
    EXPECT_TRUE(document->IsBookmarkSet(0));
    // Elsewhere it moves to the caret line.
    document->SetCaretPos(1, 0);
    document->ToggleBookmark(0);
    EXPECT_EQ(memo.GetBookmark(0), 1);
    EXPECT_FALSE(memo.IsLineBookmarked(0));
    EXPECT_TRUE(memo.IsLineBookmarked(1));
}

// Bookmarks go to the settings file under the full name; an unset one deletes its key, keys of
// other files stay, and values outside the text are ignored on loading.
TEST_F(MemoDocument, BookmarksRoundTripThroughTheSettingsFile)
{
    const std::string name = file("k.c", "0\n1\n2\n3\n4\n");
    // A bookmark of another file, there to show that saving rewrites just this document's keys.
    // The section is written as "Bookmarks" and read as "BOOKMARKS", so its case must not matter.
    const std::string ini = file("zdw.ini", "[Bookmarks]\n/other/x.c__-3=2\n");
    IniFile settings(ini);
    {
        auto document = window.document(name);
        document->Activate();
        for (const int line : {0, 3}) {
            document->SetCaretPos(line, 0);
            document->ToggleBookmark(line);
        }
        document->SaveBookmarks(settings);
        // The key is the full name, "__-" and the bookmark number; the value is the 0-based line.
        EXPECT_EQ(settings.ReadInteger("BOOKMARKS", name + "__-3", -1), 3);
        // The caret goes back to the bookmark's own line, since a toggle from another line would
        // move the bookmark and not clear it.
        document->SetCaretPos(3, 0);
        document->ToggleBookmark(3);
        document->SaveBookmarks(settings);
    }
    // Reading with the default "none" tells a deleted key from one stored with some number for
    // unset.
    EXPECT_EQ(settings.ReadString("BOOKMARKS", name + "__-3", "none"), "none");
    EXPECT_EQ(settings.ReadInteger("BOOKMARKS", name + "__-0", -1), 0);
    EXPECT_EQ(settings.ReadInteger("BOOKMARKS", "/other/x.c__-3", -1), 2);

    // The five lines are 0 to 4, so 5 and -7 are ignored, and 4 for bookmark 7 is the largest line
    // accepted.
    settings.WriteInteger("BOOKMARKS", name + "__-5", 5);  // one past the last line
    settings.WriteInteger("BOOKMARKS", name + "__-6", -7);
    settings.WriteInteger("BOOKMARKS", name + "__-7", 4);
    auto reloaded = window.document(name);
    // Loaded before the document is first activated, so the bookmarks must be kept with the
    // document until the editor shows it.
    reloaded->LoadBookmarks(settings);
    reloaded->Activate();
    const struct {
        int n;
        int line;
    } kRows[] = {{0, 0}, {3, -1}, {5, -1}, {6, -1}, {7, 4}};
    for (const auto &row : kRows)
        EXPECT_EQ(memo.GetBookmark(row.n), row.line) << "bookmark " << row.n;
    EXPECT_TRUE(memo.IsLineBookmarked(4));
}

// Bookmarks and saving reach a document that is not shown by attaching it for the moment,
// painting held, and the shown one comes back; a document shown the first time brings no
// bookmarks of the one before.
TEST_F(MemoDocument, HiddenDocumentsAreAttachedForTheirOperationsOnly)
{
    const std::string ini = file("zdw.ini", "");
    IniFile settings(ini);
    auto shown = window.document(file("s.c", "s0\ns1\n"));
    auto hidden = window.document(file("h.c", "h0\nh1\nh2\n"));
    settings.WriteInteger("BOOKMARKS", hidden->FullName + "__-2", 2);
    shown->Activate();
    shown->SetCaretPos(1, 0);
    shown->ToggleBookmark(1);

    hidden->LoadBookmarks(settings);
    // Replaces the text after the bookmark was loaded; bookmark 2 must still be there after this
    // and the save.
    hidden->SetText("h0\nh1\nh2 edited");
    hidden->SetModified(true);
    hidden->Save();
    EXPECT_EQ(memo.GetMemoSource(), &shown->Source());
    // LoadBookmarks and Save hold painting once each. SetText and SetModified work on the
    // document's own source without attaching it, so they add nothing.
    EXPECT_EQ(window.editor.holds, 2);
    EXPECT_TRUE(window.editor.updatesEnabled);
    EXPECT_EQ(memo.GetBookmark(1), 1);
    EXPECT_EQ(memo.GetBookmark(2), -1);
    EXPECT_TRUE(hidden->IsBookmarkSet(2));
    EXPECT_FALSE(hidden->IsBookmarkSet(1));
    // The saved file keeps its LF line ends and closes the last line, though the new text came
    // without a final line end.
    EXPECT_EQ(readFile(scratch / "h.c"), "h0\nh1\nh2 edited\n");

    auto fresh = window.document(file("f.c", "f\n"));
    fresh->Activate();
    EXPECT_FALSE(fresh->IsBookmarkSet(1));
}

TEST_F(MemoDocument, ActivationSetsUpTheEditorForTheDocument)
{
    std::string text;
    for (int line = 0; line < 40; ++line)
        text += "line\n";
    auto binary = window.document<TeditorFileMemoBinary>(file("bin.txt", text));
    binary->SetReadOnly(true);
    // Settings as an earlier document might leave them; activation has to reset both the URL
    // handling and the paint hook.
    memo.Properties.UrlAware = true;
    memo.LinePaintHook = [](MemoCanvas &, std::string &) {};
    binary->Activate();
    EXPECT_EQ(memo.Properties.LineHexInc, 16u);
    EXPECT_FALSE(memo.Properties.UrlAware);
    EXPECT_FALSE(memo.LinePaintHook);
    EXPECT_FALSE(memo.UseStyler()) << "a document without highlighting shows no styler";
    MemoGutter &gutter = window.editor.painter.Gutter();
    EXPECT_EQ(gutter.LineNumberText(1), "00000000");
    EXPECT_EQ(gutter.LineNumberText(2), "00000010");
    EXPECT_EQ(gutter.LineNumberText(3), "00000020");
    // Two digits and one more, in cells of 8 pixels: 24, and 24 more for the marks.
    EXPECT_EQ(memo.Properties.Gutter.GutterWidth, 48);
    memo.KeyChar("x");
    EXPECT_EQ(binary->GetLineText(0), "line") << "the binary view refuses typing";

    auto source = window.document<TeditorFileMemo>(file("src.c", "int x;\n"));
    source->Activate();
    // The hex numbering must not stay behind when an ordinary source follows the binary view.
    EXPECT_EQ(memo.Properties.LineHexInc, 0u);
    EXPECT_TRUE(memo.UseStyler());
    EXPECT_EQ(memo.ActiveStyler(), &window.styler);
    EXPECT_EQ(DocumentShownBy(memo), source.get());
}

TEST_F(MemoDocument, DestroyingTheShownDocumentClearsTheEditorsSource)
{
    auto document = window.document(file("d.txt", "d\n"));
    document->Activate();
    // The editor outlives the document here, so the destructor has to detach it or the core would
    // keep a pointer to a destroyed source.
    document.reset();
    EXPECT_EQ(memo.GetMemoSource(), nullptr);
}

TEST_F(MemoDocument, ConstructionValuesOfTheClasses)
{
    // Built with no controls attached, so construction must not need an editor.
    const TEditorFileMemoText text({});
    const TeditorFileMemoBinary binary({});
    const TeditorFileMemo memoDocument({});
    EXPECT_FALSE(text.FoldingAllowed);
    EXPECT_FALSE(text.Highlighting);
    EXPECT_EQ(text.LineHexInc, 0u);
    EXPECT_FALSE(binary.FoldingAllowed);
    EXPECT_EQ(binary.LineHexInc, 16u);
    EXPECT_TRUE(memoDocument.FoldingAllowed);
    EXPECT_TRUE(memoDocument.Highlighting);
    EXPECT_FALSE(memoDocument.Timer.Enabled);
    EXPECT_EQ(memoDocument.LastLineCount, -1);
}

} // namespace
} // namespace qvx::test
