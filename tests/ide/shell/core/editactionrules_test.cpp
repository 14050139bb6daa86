/*
 * Checks the rules that set the enabled state, check mark and caption of edit actions whenever an
 * action is updated. The fixture fills an action list and installs the rules with three callbacks
 * that read its own fields: the active document, the word at the caret and whether the main editor
 * can paste. A test changes those fields or the document's answers, then calls updated, which runs
 * the rule and returns the action to look at. Some rules keep the previous state when the document
 * lacks an interface, so the order of updates within a test matters.
 */
#include "ide/shell/core/editactionrules.h"

#include <set>
#include <string>

#include <gtest/gtest.h>

#include "ide/documents/core/base/editorfilebase.h"
#include "ide/documents/core/base/editorinterfaces.h"
#include "ui/core/actionlist.h"

namespace qvx {
namespace {

// A document with the clipboard, bookmarks and caret, its answers set by the test.
class ClipboardDocument final : public TeditorfileBase,
                                public IEditorClipboard,
                                public IEditorBookmarks,
                                public IEditorCaret {
public:
    ClipboardDocument() : TeditorfileBase({}) {}

    bool CanCut() override { return canCut; }
    void Cut() override {}
    bool CanCopy() override { return true; }
    void Copy() override {}
    bool CanPaste() override { return false; }
    void Paste() override {}

    void ClearBookmarks() override {}
    void ToggleBookmark(int) override {}
    void GotoBookmark(int) override {}
    // Answers from the set below, so a test chooses which bookmark numbers exist without any text
    // or editor.
    bool IsBookmarkSet(int n) override { return set.count(n) != 0; }
    void SaveBookmarks(IniFile &) override {}
    void LoadBookmarks(IniFile &) override {}

    void GotoLine(int) override {}
    void SetCaretPos(int, int) override {}
    int GetCaretCol() override { return 0; }
    int GetCaretLine() override { return 0; }
    int GetCaretTextCol() override { return 0; }
    std::string GetFileNameAtCaret() override { return fileName; }
    void CaretMoved() override {}

    bool canCut = false;
    std::set<int> set;
    std::string fileName;
};

// The statistics kind: nothing beyond IEditorFile.
class PlainDocument final : public TeditorfileBase {
public:
    // Having none of the three interfaces, this document stands for the case where a rule finds
    // nobody to ask.
    PlainDocument() : TeditorfileBase({}) {}
};

class EditActionRulesTest : public ::testing::Test {
protected:
    EditActionRulesTest()
    {
        // These rows have the captions, tag and check kind that the tests depend on; the other
        // actions get only a name.
        static const TActionRow rows[] = {
            {.Name = "ActionEditCut", .Caption = "Cu&t"},
            {.Name = "ActionEditCopy", .Caption = "&Copy"},
            {.Name = "ActionEditPasteToFile", .Caption = "Pa&ste to File"},
            {.Name = "ToggleBook4", .Caption = "3", .Check = ActionCheck::Checkable, .Tag = 3},
            {.Name = "FindNextAtCursorAct", .Caption = "Find &next word at cursor"},
            {.Name = "FileInFileAct", .Caption = "Find keyword in file"},
            {.Name = "OpenFileAtCursorAct", .Caption = "Open File at cursor"},
            {.Name = "encryptaction", .Caption = "Encrypt"},
            {.Name = "ToggleCommentAct", .Caption = "Toggle Comments"},
        };
        actions.AddAll(rows, std::size(rows));
        // Must run before the rules are installed, so that each rule has an action of its name in
        // the list. Names already added are skipped to keep their captions and tags.
        for (const EditActionRule &rule : EditActionRules())
            if (!actions.Find(rule.Action))
                actions.Add({.Name = rule.Action.c_str()});
        // The callbacks capture the fixture and read its fields when called, so a test may change
        // active, word or editorCanPaste after the rules are in place.
        InstallEditActionRules(actions, {[this] { return active; }, [this] { return word; },
                                         [this] { return editorCanPaste; }});
    }
    // Updates on each call, so the returned action reflects the fields as they are now. The
    // reference is to the shared action, and a later update of the same name changes what it
    // shows.
    TAction &updated(const char *name)
    {
        TAction &action = actions.Get(name);
        action.Update();
        return action;
    }

    TActionList actions;
    // Not owned: the tests point it at documents on their own stack, and null means that no
    // document is open.
    TeditorfileBase *active = nullptr;
    std::string word;
    bool editorCanPaste = true;
};

// The rule for cut leaves Enabled alone when the active document has no clipboard interface, while
// the rule for copy switches the action off.
TEST_F(EditActionRulesTest, CutKeepsItsStateWithoutTheClipboardWhileCopyFollowsTheDocument)
{
    ClipboardDocument text;
    PlainDocument viewer;
    text.canCut = true;
    active = &text;
    EXPECT_TRUE(updated("ActionEditCut").Enabled());
    EXPECT_TRUE(updated("ActionEditCopy").Enabled());

    active = &viewer;
    EXPECT_TRUE(updated("ActionEditCut").Enabled()) << "kept from the text document";
    EXPECT_FALSE(updated("ActionEditCopy").Enabled());
    // Repeats the check from the disabled side. Without it, a rule that simply enabled cut for a
    // missing clipboard would pass too.
    active = &text;
    text.canCut = false;
    EXPECT_FALSE(updated("ActionEditCut").Enabled());
    active = nullptr;
    EXPECT_FALSE(updated("ActionEditCut").Enabled()) << "kept, disabled this time";
}

// The action is named ToggleBook4 but has tag 3. With bookmarks 2 and 4 set it must stay
// unchecked, which shows that the tag and not the digit in the name is looked up.
TEST_F(EditActionRulesTest, BookmarkToggleIsCheckedByTheBookmarkOfItsTag)
{
    ClipboardDocument text;
    active = &text;
    text.set = {2, 4};
    EXPECT_TRUE(updated("ToggleBook4").Enabled());
    EXPECT_FALSE(updated("ToggleBook4").Checked()) << "tag 3";
    text.set.insert(3);
    EXPECT_TRUE(updated("ToggleBook4").Checked());
    PlainDocument viewer;
    active = &viewer;
    // The check mark was set a moment ago, so this also proves that a document without bookmarks
    // clears it, unlike the state of cut.
    EXPECT_FALSE(updated("ToggleBook4").Enabled());
    EXPECT_FALSE(updated("ToggleBook4").Checked());
}

TEST_F(EditActionRulesTest, WordAtCaretCaptions)
{
    const struct {
        const char *word;
        bool enabled;
        const char *findNext;
        const char *findInFiles;
    } cases[] = {
        {"PORTB", true, "Find Next \"PORTB\"", "Find \"PORTB\""},
        {"", false, "Find Next Word", "Find \"\""},
    };
    // The empty word comes second, after both actions were enabled and captioned for PORTB, so it
    // has to undo that. Only the first action has a caption of its own for no word; the second
    // keeps an empty pair of quotes.
    for (const auto &row : cases) {
        word = row.word;
        TAction &next = updated("FindNextAtCursorAct");
        EXPECT_EQ(next.Enabled(), row.enabled) << row.word;
        EXPECT_EQ(next.Caption(), row.findNext);
        TAction &files = updated("FileInFileAct");
        EXPECT_EQ(files.Enabled(), row.enabled) << row.word;
        EXPECT_EQ(files.Caption(), row.findInFiles);
    }
}

// With no document open, encryption is still enabled and pasting to a file follows the main
// editor's callback alone. Toggling comments is off in that state.
TEST_F(EditActionRulesTest, RulesThatDoNotAskTheDocument)
{
    active = nullptr;
    EXPECT_TRUE(updated("encryptaction").Enabled()) << "always";
    EXPECT_TRUE(updated("ActionEditPasteToFile").Enabled()) << "the main editor can paste";
    editorCanPaste = false;
    EXPECT_FALSE(updated("ActionEditPasteToFile").Enabled());
    EXPECT_FALSE(updated("ToggleCommentAct").Enabled());

    ClipboardDocument text;
    active = &text;
    // Having the caret interface is not enough: the action needs a non-empty file name at the
    // caret.
    EXPECT_FALSE(updated("OpenFileAtCursorAct").Enabled());
    text.fileName = "x.h";
    EXPECT_TRUE(updated("OpenFileAtCursorAct").Enabled());
}

} // namespace
} // namespace qvx
