// The main window's editing and search actions on the offscreen platform: a session on a C
// source through the ribbon, the keys and the dialogs, and the enable rules over every kind of
// document as the action list's update run leaves them.
#include <string>
#include <vector>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "ide/documents/core/memo/editorfilememo.h"
#include "ide/documents/gotolineform.h"
#include "ide/documents/zdwfif.h"
#include "ide/editor/memoview.h"
#include "ide/shell/ribbonfind.h"
#include "platform/fileio.h"
#include "platform/files.h"
#include "tests/ide/support/idehost.h"
#include "tests/support/filetree.h"
#include "tests/ui/modal.h"
#include "ui/actionbinding.h"
#include "ui/ribbonbar.h"
#include "ui/scripteddialogs.h"

namespace qvx {
namespace {

// Line 1 includes a header that lies only in the include folder; lines 4, 6 and 11 hold PORTB.
constexpr const char *kSourceText = "#include \"x.h\"\n"
                                "void main(void)\n"
                                "{\n"
                                "    PORTB = 1;\n"
                                "    while (1) {\n"
                                "        PORTB = 2;\n"
                                "    }\n"
                                "}\n"
                                "\n"
                                "int ten = 10;\n"
                                "int x = PORTB;\n";

class EditActions : public ::testing::Test {
protected:
    EditActions()
    {
        const std::string project = host.world.project;
        test::makeTree(project, {std::string("a.c=") + kSourceText, "inc/x.h=#define X 1\n",
                                 "readme.txt=Read me first.\n",
                                 "p.hex=:0400000001020304F2\n:00000001FF\n",
                                 "p.sta=ROM used: 10\n", "data.bin=\x01\x02zz"});
        host.world.writeSettings("first-run.ini");
        Tfzdwmain &main = host.start();
        main.Project().IncludePath = project + "inc/";
        main.resize(1000, 700);
        main.show();
        main.activateWindow();
        main.InformationBeep = [this] { ++beeps; };
    }

    Tfzdwmain &main() { return host.main(); }
    MemoCore &memo() { return main().MainEditor().Memo(); }
    TeditorfileBase *open(const std::string &name)
    {
        const int index = main().OpenFileByExt(host.world.project + name, false);
        return main().EditorFiles().GetFile(index);
    }
    TAction &action(const char *name) { return main().Actions().GetNamed(name); }
    // A key pressed in the editor, as the window's key handling sees it.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers)
    {
        QTest::keyClick(&main().MainEditor(), key, modifiers);
    }
    std::string activeName() { return main().ActiveEditorFile()->FullName; }

    ScriptedDialogs answers{[](const std::string &failure) { ADD_FAILURE() << failure; }};
    ScopedDialogs installed{answers};
    test::IdeHost host;
    int beeps = 0;
};

TEST_F(EditActions, EditingThroughTheMainWindow)
{
    const std::string project = host.world.project;
    TeditorfileBase *source = open("a.c");
    ASSERT_NE(source, nullptr);
    ASSERT_EQ(main().ActiveEditorFile(), source);

    // "Find" from the ribbon: Enter in the search combo.
    QComboBox &combo = main().FindCombo();
    combo.setEditText(QStringLiteral("PORTB"));
    combo.setFocus();
    QTest::keyClick(&combo, Qt::Key_Return);
    EXPECT_EQ(memo().GetSelText(), "PORTB");
    EXPECT_EQ(memo().CurY(), 3) << "the first match";
    EXPECT_TRUE(test::pumpUntil([&] { return main().MainEditor().hasFocus(); }))
        << "the editor gets the focus";
    EXPECT_EQ(main().LastSearchText, "PORTB");
    EXPECT_EQ(main().LastSearchKind, 'F');

    answers.expectWarning("String not found.");
    combo.setFocus();
    combo.setEditText(QStringLiteral("zzz"));
    main().Actions().Get("ActionEditFind").Execute();
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(memo().CurY(), 3) << "the caret stays";
    answers.verify();
    EXPECT_TRUE(test::pumpUntil([&] { return main().MainEditor().hasFocus(); }))
        << "the editor gets the focus back";
    EXPECT_GE(combo.findText(QStringLiteral("zzz")), 0) << "a new text goes to the recent list";

    // Ctrl+G opens on the caret's line, selected, so typing 10 replaces it.
    const int caretLine = memo().CurY() + 1;
    test::whenShown<TGotoLineForm>([caretLine](TGotoLineForm &form) {
        EXPECT_EQ(form.GetLineNumber(), caretLine);
        QLineEdit *edit = form.NumberEdit().findChild<QLineEdit *>();
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->selectedText(), edit->text());
        QTest::keyClicks(edit, "10");
        form.OkButton().click();
    });
    press(Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(memo().CurY(), 9);

    // Shift+Ctrl+3 sets bookmark 3; Ctrl+3 comes back to it.
    press(Qt::Key_3, Qt::ControlModifier | Qt::ShiftModifier);
    action("ToggleBook4").Update();
    EXPECT_TRUE(action("ToggleBook4").Checked());
    EXPECT_FALSE(action("ToggleBook3").Checked());
    auto *caret = Supports<IEditorCaret>(source);
    caret->GotoLine(2);
    ASSERT_EQ(memo().CurY(), 1);
    press(Qt::Key_3, Qt::ControlModifier | Qt::KeypadModifier);
    EXPECT_EQ(memo().CurY(), 1) << "the keypad's 3 is another key";
    press(Qt::Key_3, Qt::ControlModifier);
    EXPECT_EQ(memo().CurY(), 9);
    // Shift+Ctrl+3 as the platform reports it ("#") toggles the bookmark off again.
    press(Qt::Key_NumberSign, Qt::ControlModifier | Qt::ShiftModifier);
    action("ToggleBook4").Update();
    EXPECT_FALSE(action("ToggleBook4").Checked());

    // Ctrl+] from the opening brace of main goes to its closing one.
    caret->SetCaretPos(2, 0);
    press(Qt::Key_BracketRight, Qt::ControlModifier);
    EXPECT_EQ(memo().CurY(), 7);

    // Open File at cursor on the #include line: from the include folder.
    caret->SetCaretPos(0, 11);
    action("OpenFileAtCursorAct").Execute();
    EXPECT_EQ(activeName(), project + "inc/x.h");

    // Paste to File writes the selection, a ".c" added to the bare name.
    source->ActivateLocked();
    ASSERT_EQ(main().ActiveEditorFile(), source);
    Supports<IEditorSelectRange>(source)->SelectRange(3, 5, 4, 9);
    const std::string selected = memo().GetSelText();
    ASSERT_TRUE(selected.starts_with("PORTB = 1;\r\n    while (1) {\r\n")) << selected;
    test::writeFile(project + "out.c", "old text that is longer than the selection, all of it");
    answers.expectSaveFile("", project + "out");
    action("ActionEditPasteToFile").Execute();
    answers.verify();
    EXPECT_EQ(*readFileBytes(project + "out.c"), selected);

    // The HEX viewer: Copy and Paste disabled, Cut keeps its state.
    main().Actions().UpdateAll();
    ASSERT_TRUE(action("ActionEditCut").Enabled());
    TeditorfileBase *hex = main().EditorFiles().GetFile(main().doopenfile(project + "p.hex"));
    ASSERT_EQ(main().ActiveEditorFile(), hex);
    main().Actions().UpdateAll();
    EXPECT_FALSE(action("ActionEditCopy").Enabled());
    EXPECT_FALSE(action("ActionEditPaste").Enabled());
    EXPECT_TRUE(action("ActionEditCut").Enabled()) << "kept";

    // readme.txt: no comments to toggle.
    open("readme.txt");
    ASSERT_EQ(activeName(), project + "readme.txt");
    main().Actions().UpdateAll();
    EXPECT_FALSE(action("ToggleCommentAct").Enabled());
}

TEST_F(EditActions, CopyFromFileInsertsEachLineAtTheCaret)
{
    const std::string project = host.world.project;
    test::writeFile(project + "lines.txt", "one\ntwo\r\nthree");
    TeditorfileBase *text = open("readme.txt");
    Supports<IEditorCaret>(text)->SetCaretPos(0, 5);
    answers.expectOpenFile("", std::vector<std::string>{project + "lines.txt"});
    action("CopyFromFileAct").Execute();
    answers.verify();
    EXPECT_EQ(text->GetText(), "Read one\r\ntwo\r\nthree\r\nme first.");

    // A file that cannot be read says so and inserts nothing.
    answers.expectOpenFile("", std::vector<std::string>{project + "missing.txt"})
        .expectError("missing.txt");
    action("CopyFromFileAct").Execute();
    answers.verify();
    EXPECT_EQ(text->GetText(), "Read one\r\ntwo\r\nthree\r\nme first.");
}

TEST_F(EditActions, SearchShortcutsFollowTheWordAtTheCaret)
{
    TeditorfileBase *source = open("a.c");
    auto *caret = Supports<IEditorCaret>(source);
    caret->SetCaretPos(3, 6); // in the first PORTB
    memo().ResetSelection();
    main().Actions().UpdateAll();
    EXPECT_EQ(action("FindNextAtCursorAct").Caption(), "Find Next \"PORTB\"");
    EXPECT_EQ(action("FileInFileAct").Caption(), "Find \"PORTB\"");
    action("FindNextAtCursorAct").Execute();
    EXPECT_EQ(memo().CurY(), 5) << "the next PORTB";
    EXPECT_EQ(memo().GetSelText(), "PORTB");

    // Find keyword in file: the project's files, which need a compiled project.
    answers.expectError("Project must be compiled first.").expectWarning("String not found.");
    action("FileInFileAct").Execute();
    answers.verify();

    caret->SetCaretPos(8, 0); // the empty line
    main().Actions().UpdateAll();
    EXPECT_EQ(action("FindNextAtCursorAct").Caption(), "Find Next Word");
    EXPECT_FALSE(action("FindNextAtCursorAct").Enabled());
    EXPECT_FALSE(action("FileInFileAct").Enabled());

    // Ctrl+F with the ribbon: its Search page and the combo.
    main().Ribbon().setCurrentPage(0);
    press(Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(main().Ribbon().pageCaption(main().Ribbon().currentPage()), "Search ");
    EXPECT_TRUE(test::pumpUntil([&] { return main().FindCombo().hasFocus(); }));
    // A collapsed ribbon opens for it.
    main().SetRibbonExpanded(false);
    main().MainEditor().setFocus();
    ASSERT_TRUE(test::pumpUntil([&] { return main().MainEditor().hasFocus(); }));
    press(Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(main().RibbonExpanded());
    EXPECT_TRUE(test::pumpUntil([&] { return main().FindCombo().hasFocus(); }));

    // "Find" with an empty combo does the same and searches nothing.
    main().Ribbon().setCurrentPage(0);
    main().FindCombo().setEditText({});
    action("ActionEditFind").Execute();
    EXPECT_EQ(main().Ribbon().pageCaption(main().Ribbon().currentPage()), "Search ");
    EXPECT_EQ(beeps, 0);
}

TEST_F(EditActions, ClipboardUndoIndentAndCommentsGoToTheActiveDocument)
{
    TeditorfileBase *text = open("readme.txt");
    const std::string original = text->GetText();
    action("ActionEditSelectAll").Execute();
    EXPECT_TRUE(text->HasSelection());
    action("ActionEditCut").Execute();
    EXPECT_EQ(text->GetText(), "");
    action("ActionEditUndo").Execute();
    EXPECT_EQ(text->GetText(), original);
    action("RedoAction").Execute();
    EXPECT_EQ(text->GetText(), "");
    action("ActionEditPaste").Execute();
    EXPECT_EQ(text->GetText(), original);

    action("ActionEditSelectAll").Execute();
    press(Qt::Key_I, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_NE(text->GetText(), original);
    EXPECT_EQ(text->GetText().find_first_not_of(" \t"), text->GetText().find('R'));
    EXPECT_GT(text->GetText().find('R'), 0u) << "indented";
    press(Qt::Key_U, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(text->GetText(), original);

    TeditorfileBase *source = open("a.c");
    Supports<IEditorCaret>(source)->SetCaretPos(9, 0);
    memo().ResetSelection();
    action("ToggleCommentAct").Execute();
    EXPECT_TRUE(memo().ActiveLines().Get(9).starts_with("//")) << memo().ActiveLines().Get(9);
}

TEST_F(EditActions, EncryptWritesBesideTheFileOnlyForDocumentsThatCan)
{
    const std::string project = host.world.project;
    open("a.c");
    answers.expectInformation("a.c.encrypted\" Created");
    action("encryptaction").Execute();
    answers.verify();
    const auto encrypted = readFileBytes(project + "a.c.encrypted");
    ASSERT_TRUE(encrypted);
    EXPECT_FALSE(encrypted->empty());
    EXPECT_EQ(encrypted->find("PORTB"), std::string::npos) << "scrambled";

    main().doopenfile(project + "p.hex");
    action("encryptaction").Execute();
    EXPECT_FALSE(fileExists(project + "p.hex.encrypted"));
}

// Without the ribbon "Find" and Ctrl+F give the word at the caret to the find dialog, whose
// Find searches the active document with the dialog's own options.
TEST_F(EditActions, ClassicMenusFindThroughTheFindDialog)
{
    host.stop();
    host.world.writeSettings("classic-menus.ini");
    host.start();
    main().InformationBeep = [this] { ++beeps; };
    ASSERT_TRUE(main().ClassicMenuInUse());
    TeditorfileBase *source = open("a.c");
    Supports<IEditorCaret>(source)->SetCaretPos(5, 10); // in the second PORTB
    memo().ResetSelection();

    std::string offered;
    test::whenShown<Tfzdwfif>([&](Tfzdwfif &dialog) {
        offered = dialog.Key().currentText().toStdString();
        dialog.IgnoreCase().setChecked(true);
        dialog.Key().setEditText(QStringLiteral("portb"));
        dialog.FindButton().click();
    });
    press(Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(offered, "PORTB");
    EXPECT_EQ(memo().CurY(), 10) << "forward from the caret, case ignored";
    EXPECT_EQ(memo().GetSelText(), "PORTB");
    EXPECT_EQ(main().LastSearchText, "portb");

    // Find Text in Files: the dialog in its in-files mode with the word.
    Supports<IEditorCaret>(source)->SetCaretPos(9, 5); // "ten"
    test::whenShown<Tfzdwfif>([&](Tfzdwfif &dialog) {
        EXPECT_TRUE(dialog.InFilesMode());
        offered = dialog.Key().currentText().toStdString();
        dialog.reject();
    });
    action("ActionProjectFindText").Execute();
    EXPECT_EQ(offered, "ten");
    EXPECT_EQ(beeps, 0);
}

// Each document kind, in an order that shows Cut keeping what the document before left.
enum Kind { kSource, kHex, kText, kBinary, kStatistics, kNone, kKinds };
constexpr const char *kKindNames[kKinds] = {"C source", "HEX viewer", "text", "binary view",
                                            "statistics", "none"};

struct Expected {
    const char *action;
    const char *enabled; // per kind in Kind order: 'e' enabled, '-' disabled
};
// With every document's text selected and bookmark 0 set in the C source.
constexpr Expected kExpected[] = {
    // The binary view is read-only; the HEX viewer, the statistics and no document keep what
    // the document before left.
    {"ActionEditCut", "eee---"},
    {"ActionEditCopy", "e-ee--"},
    {"ActionEditPaste", "e-ee--"}, // the binary view's editor answers as any editor
    {"ActionEditSelectAll", "e-ee--"},
    {"ActionEditFind", "e-ee--"},
    {"ActionEditReplace", "e-ee--"},
    {"ActionEditFindNext", "e-ee--"},
    {"ActionEditGotoLine", "e-ee--"},
    {"ActionEditformatSelection", "e-ee--"},
    {"ActionTabIndent", "e-ee--"},
    {"ActionUnindentTab", "e-ee--"},
    {"ToggleCommentAct", "e-----"},
    {"SpellCheckCommentsAct", "e-----"},
    {"SpellCheckQuoteAct", "e-----"},
    {"ToggleBook1", "e-ee--"},
    {"GotoBook9", "e-ee--"},
    {"ActionEditPasteToFile", "eeeeee"},
    {"EnterFindText", "eeeeee"},
    {"ActionProjectFindText", "eeeeee"},
    {"encryptaction", "eeeeee"},
};

TEST_F(EditActions, EnableRulesOverEveryKindOfDocument)
{
    const std::string project = host.world.project;
    std::vector<TeditorfileBase *> documents(kKinds, nullptr);
    documents[kSource] = open("a.c");
    // Set while the source is shown: the editor keeps the bookmarks of what it shows.
    Supports<IEditorBookmarks>(documents[kSource])->ToggleBookmark(0);
    documents[kHex] = main().EditorFiles().GetFile(main().doopenfile(project + "p.hex"));
    documents[kText] = open("readme.txt");
    documents[kBinary] =
        main().EditorFiles().GetFile(main().doopenreadonly(project + "data.bin", {}, 'H'));
    documents[kStatistics] = main().EditorFiles().GetFile(main().doopenfile(project + "p.sta"));
    for (int kind = 0; kind < kNone; ++kind)
        ASSERT_NE(documents[kind], nullptr) << kKindNames[kind];
    ASSERT_TRUE(dynamic_cast<TeditorFileMemoBinary *>(documents[kBinary]));
    QApplication::clipboard()->setText(QStringLiteral("pasted"));

    std::vector<std::string> states(std::size(kExpected));
    std::vector<std::string> checked;
    for (int kind = 0; kind < kKinds; ++kind) {
        if (kind == kNone) {
            ASSERT_TRUE(main().CloseAllDocuments());
        } else {
            documents[kind]->ActivateLocked();
            ASSERT_EQ(main().ActiveEditorFile(), documents[kind]) << kKindNames[kind];
            if (auto *selection = Supports<IEditorSelection>(documents[kind]))
                selection->SelectAll();
        }
        main().Actions().UpdateAll();
        for (std::size_t row = 0; row < std::size(kExpected); ++row)
            states[row] += action(kExpected[row].action).Enabled() ? 'e' : '-';
        checked.push_back(action("ToggleBook1").Checked() ? "checked" : "-");
        if (kind == kHex || kind == kStatistics || kind == kNone) {
            EXPECT_EQ(action("FindNextAtCursorAct").Caption(), "Find Next Word")
                << kKindNames[kind] << ": no caret, no word";
        }
    }
    for (std::size_t row = 0; row < std::size(kExpected); ++row)
        EXPECT_EQ(states[row], kExpected[row].enabled) << kExpected[row].action;
    EXPECT_EQ(checked, (std::vector<std::string>{"checked", "-", "-", "-", "-", "-"}))
        << "bookmark 0 is the C source's";
}

} // namespace
} // namespace qvx
