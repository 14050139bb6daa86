// Keyboard macros, the application's key rules, the editor area floating and docking back and
// the editor-properties round trip, in the running IDE on the offscreen platform.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include "common/zdwhelp.h"
#include "ide/build/outputform.h"
#include "ide/documents/core/memo/editorfilememo.h"
#include "ide/documents/formatsourcecode.h"
#include "ide/documents/frmeditorproperties.h"
#include "ide/documents/frmeditorwindow.h"
#include "ide/documents/frmfloatingdocksite.h"
#include "ide/editor/memoview.h"
#include "ide/docking/dockinglib.h"
#include "ide/shell/appevents.h"
#include "ide/shell/editorarea.h"
#include "ide/shell/editorpropertiesseam.h"
#include "ide/shell/keymacrorecorder.h"
#include "ide/shell/zdwmain.h"
#include "tests/ide/support/idehost.h"
#include "ui/actionbinding.h"
#include "ui/scripteddialogs.h"

namespace qvx {
namespace {

// Drives the real main window with key presses and named actions, then checks the document text,
// the windows and the action states. The host owns the IDE and its project folder; start() has to
// come first because the other helpers reach the main window through it. Focus matters for the key
// tests, so the window is made active before keys are sent. Dialogs are answered in two ways:
// message and file dialogs from the scripted answers queued beforehand, modal forms by a zero
// timer that fires inside their own event loop.
class MacrosAndWindows : public ::testing::Test {
protected:
    Tfzdwmain &start()
    {
        host.world.writeSettings("first-run.ini");
        Tfzdwmain &main = host.start();
        main.show();
        main.activateWindow();
        // EXPECT and not ASSERT, because a function that returns a value cannot use ASSERT. The
        // test then goes on with a recorded failure.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&main));
        return main;
    }
    // The action as a person runs it: enabled by its update, then executed.
    void run(const char *name)
    {
        // GetNamed takes a name known only at run time; the tests use Get where the name is a
        // literal.
        TAction &action = host.main().Actions().GetNamed(name);
        action.Update();
        // A disabled action ends this helper before Execute, but the calling test still runs on.
        ASSERT_TRUE(action.Enabled()) << name;
        action.Execute();
    }
    bool enabled(const char *name)
    {
        // Update comes first because the enabled state is worked out there; without it the answer
        // could be from an earlier state.
        TAction &action = host.main().Actions().GetNamed(name);
        action.Update();
        return action.Enabled();
    }
    // The actions of the status strip's record and stop buttons, in the strip's order; a
    // button carrying more than its own action would show a menu arrow.
    std::vector<QAction *> recordAndStopButtons()
    {
        std::vector<QAction *> found;
        ActionListBinding &binding = host.main().ActionBinding();
        for (QToolButton *button : host.main().StatusButtons().findChildren<QToolButton *>()) {
            QAction *action = button->defaultAction();
            if (action != binding.qaction("RecordMacroAct") && action != binding.qaction("StopAct"))
                continue;
            EXPECT_EQ(button->actions().size(), 1) << "a button with a menu arrow";
            found.push_back(action);
        }
        return found;
    }
    QAction *recordButtonAction()
    {
        // The record button stands first in the strip, so the first action found is the one it
        // carries now: RecordMacroAct when idle, StopAct while recording. Null means neither
        // action was found.
        const auto buttons = recordAndStopButtons();
        return buttons.empty() ? nullptr : buttons.front();
    }

    ScriptedDialogs answers{[](const std::string &failure) { ADD_FAILURE() << failure; }};
    ScopedDialogs installed{answers};
    // Declared last and so destroyed first: the IDE goes while the scripted dialogs are still
    // installed to answer it.
    test::IdeHost host;
};

TEST_F(MacrosAndWindows, RecordedTypingPlaysBackAtTheCaret)
{
    Tfzdwmain &main = start();
    TeditorFileMemo &document = host.openText("src/a.c"); // "int a;\n"
    MemoView &editor = main.MainEditor();
    editor.setFocus();
    editor.Memo().MoveCaret(0, 0, false);
    ActionListBinding &binding = main.ActionBinding();

    EXPECT_FALSE(enabled("PlaybackAction")) << "nothing recorded yet";
    run("RecordMacroAct");
    EXPECT_TRUE(main.RecordingMacro());
    EXPECT_EQ(recordButtonAction(), binding.qaction("StopAct"));
    EXPECT_FALSE(enabled("RecordMacroAct"));
    EXPECT_FALSE(enabled("SaveMacAct"));
    // The keys are typed into the document and recorded at the same time, so the text changes now
    // and not only at playback.
    QTest::keyClicks(&editor, "abc");
    run("StopAct");
    EXPECT_FALSE(main.RecordingMacro());
    // The record button is back, and the strip's own Stop button kept its action.
    EXPECT_EQ(recordAndStopButtons(),
              (std::vector<QAction *>{binding.qaction("RecordMacroAct"), binding.qaction("StopAct")}));
    EXPECT_EQ(document.GetText(), "abcint a;");

    editor.Memo().MoveCaret(9, 0, false); // the end of the line
    run("PlaybackAction");
    EXPECT_EQ(document.GetText(), "abcint a;abc");

    // XDG_DATA_HOME must be set by the test's surroundings, since a std::string cannot be made
    // from a null pointer.
    const std::string dataFile =
        std::string(std::getenv("XDG_DATA_HOME")) + "/qvx/currentmacro.mac";
    EXPECT_EQ(main.MacroRecorder().FileName(), dataFile);
    EXPECT_TRUE(std::filesystem::exists(dataFile));

    // Save moves the recording to the chosen name, which playback then reads.
    const std::string saved = host.world.project + "typed.mac";
    // Queued before the action runs, because the dialog is asked for and answered inside Execute.
    answers.expectSaveFile("", saved);
    run("SaveMacAct");
    EXPECT_FALSE(std::filesystem::exists(dataFile));
    EXPECT_TRUE(std::filesystem::exists(saved));
    EXPECT_EQ(main.MacroRecorder().FileName(), saved);
    // The first playback left the caret behind its own text, so this one adds "abc" once more at
    // the end. It can only read the saved file, as the data file is gone.
    run("PlaybackAction");
    EXPECT_EQ(document.GetText(), "abcint a;abcabc");
}

TEST_F(MacrosAndWindows, SaveBeforeAnyRecordingSaysNothingWasRecorded)
{
    start();
    answers.expectError("No data recorded!");
    // The action is enabled even with nothing recorded; the user learns it from the message and
    // not from a grey menu entry.
    run("SaveMacAct");
    // Zero answers waiting shows that the expected error really appeared.
    EXPECT_EQ(answers.waiting(), 0u);
}

TEST_F(MacrosAndWindows, LoadedMacroThatIsNotOneIsReportedAndTypesNothing)
{
    Tfzdwmain &main = start();
    TeditorFileMemo &document = host.openText("src/a.c");
    const std::string foreign = host.world.project + "b.txt";
    answers.expectOpenFile("", std::vector<std::string>{foreign});
    run("LoadMacAct");
    // Loading only takes over the file's name. Its content is first read at playback, so the error
    // is expected there and not at the load.
    EXPECT_EQ(main.MacroRecorder().FileName(), foreign);
    answers.expectError("line 1 is not a keyboard macro header");
    run("PlaybackAction");
    EXPECT_EQ(document.GetText(), "int a;");
}

TEST_F(MacrosAndWindows, EscapeClosesTheDialogsAndThenTheOutputWindow)
{
    Tfzdwmain &main = start();
    host.openText("src/a.c");
    TOutputForm &output = main.OutputWindow();
    main.DockingLib().ShowDockForm(&output);
    ASSERT_TRUE(main.DockingLib().IsDockFormVisible(&output));

    run("ActionFormatFile");
    // A QPointer, because the window may be deleted when it closes; the check after Escape accepts
    // either a deleted or a hidden window.
    QPointer<Tfsource> format;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (auto *found = dynamic_cast<Tfsource *>(window); found && found->isVisible())
            format = found;
    }
    ASSERT_TRUE(format) << "Format Old shows the Format Source Code window";
    format->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(format.data()));
    QTest::keyClick(format.data(), Qt::Key_Escape);
    EXPECT_TRUE(!format || !format->isVisible());
    EXPECT_TRUE(main.DockingLib().IsDockFormVisible(&output)) << "one Escape acts once";

    // A modal dialog is cancelled, and only that.
    QDialog modal(&main);
    // exec() blocks, so the key press is queued first and runs inside the dialog's event loop,
    // when the dialog is the active modal widget.
    QTimer::singleShot(0, &modal, [&] {
        QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_Escape);
    });
    EXPECT_EQ(modal.exec(), QDialog::Rejected);
    EXPECT_TRUE(main.DockingLib().IsDockFormVisible(&output)) << "one Escape acts once";

    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    main.MainEditor().setFocus();
    // With no dialog left, the same key in the editor now reaches the output window, which stayed
    // open through both earlier presses.
    QTest::keyClick(&main.MainEditor(), Qt::Key_Escape);
    EXPECT_FALSE(main.DockingLib().IsDockFormVisible(&output));
}

TEST_F(MacrosAndWindows, CtrlTabSwitchesTabsOnlyWithoutASelection)
{
    Tfzdwmain &main = start();
    host.openText("main.c");
    TeditorFileMemo &a = host.openText("src/a.c");
    // The file opened last is the current one, so this is the tab of a.c, with main.c as the only
    // other place to go.
    const int first = main.FileTabs().currentIndex();
    MemoView &editor = main.MainEditor();
    editor.setFocus();

    // Same key twice, with only the selection changed in between, so the selection alone decides
    // who gets Ctrl+Tab.
    editor.Memo().SelectAll();
    QTest::keyClick(&editor, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(main.FileTabs().currentIndex(), first) << "left to the editor";
    EXPECT_EQ(main.ActiveEditorFile(), &a);

    editor.Memo().ResetSelection();
    QTest::keyClick(&editor, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_NE(main.FileTabs().currentIndex(), first);
    EXPECT_NE(main.ActiveEditorFile(), &a);
}

TEST_F(MacrosAndWindows, EditorAreaFloatsAtMostOfTheWindowAndDocksBack)
{
    Tfzdwmain &main = start();
    main.resize(1000, 700);
    host.openText("src/a.c");
    EditorArea &area = main.MemoPanel();
    // Kept so that docking back can be checked against the very same parent and not just any place
    // in the window.
    QWidget *dockedIn = area.parentWidget();
    EXPECT_TRUE(enabled("DockEditorWindowAct"));
    EXPECT_TRUE(main.Actions().Get("DockEditorWindowAct").Checked());

    run("DockEditorWindowAct");
    QPointer<TFrmfloatingDockSite> site = main.EditorAreaFloat();
    ASSERT_TRUE(site);
    EXPECT_EQ(area.parentWidget(), site.data());
    // From the 1000 by 700 set above: 95 percent of the width is 950 and 80 percent of the height
    // is 560.
    EXPECT_EQ(site->size(), QSize(950, 560));
    EXPECT_EQ(site->windowTitle(), QString());
    EXPECT_TRUE(site->isVisible());
    EXPECT_TRUE(area.isVisible());
    // The check mark follows the docked state only when the action is updated, so Update has to
    // come before Checked is read.
    main.Actions().Get("DockEditorWindowAct").Update();
    EXPECT_FALSE(main.Actions().Get("DockEditorWindowAct").Checked());

    run("DockEditorWindowAct");
    EXPECT_EQ(area.parentWidget(), dockedIn);
    EXPECT_TRUE(area.isVisible());
    EXPECT_TRUE(main.EditorAreaDocked());
    // The emptied site is deleted later from the event loop, so the pointer becomes null only
    // after pumping.
    EXPECT_TRUE(test::pumpUntil([&] { return site.isNull(); })) << "the floating site goes";
    main.Actions().Get("DockEditorWindowAct").Update();
    EXPECT_TRUE(main.Actions().Get("DockEditorWindowAct").Checked());

    // The program may end while the area floats.
    run("DockEditorWindowAct");
    ASSERT_FALSE(main.EditorAreaDocked());
    host.stop();
}

TEST_F(MacrosAndWindows, EditorPropertiesReachEveryFloatingEditorWindow)
{
    Tfzdwmain &main = start();
    TeditorFileMemo &document = host.openText("src/a.c");
    TFRMEditorWindow *window = main.NewEditorWindow(&document);
    ASSERT_TRUE(window);
    // Sets one box on and leaves the other off, so the dialog must show two different states and
    // cannot pass by its defaults.
    main.Actions().Get("RecallOpenFilesAct").SetChecked(true);
    auto *seam = dynamic_cast<EditorPropertiesFormSeam *>(main.Seams().EditorProperties.get());
    ASSERT_TRUE(seam && seam->Dialog());
    TFrmEditorProperties &dialog = *seam->Dialog();

    // Stays false if the timer never runs, so a dialog that did not open fails the test too.
    bool boxesSeen = false;
    // Runs inside the modal dialog that the action opens further down; accept() is what lets that
    // action return.
    QTimer::singleShot(0, &dialog, [&] {
        boxesSeen = dialog.RecallOpenFiles().isChecked() && !dialog.OrderOpenFiles().isChecked();
        dialog.findChild<QLineEdit *>("TabSize")->setText("6");
        dialog.findChild<QCheckBox *>("ShowActiveLine")->setChecked(true);
        // Both boxes are turned round from their starting state, so the checks on the actions can
        // only pass if the dialog's values were carried back.
        dialog.RecallOpenFiles().setChecked(false);
        dialog.OrderOpenFiles().setChecked(true);
        dialog.accept();
    });
    run("EditorProperties");
    EXPECT_TRUE(boxesSeen) << "the boxes start from the actions";
    EXPECT_FALSE(main.Actions().Get("RecallOpenFilesAct").Checked());
    EXPECT_TRUE(main.Actions().Get("ActionOrderOpenFiles").Checked());
    EXPECT_EQ(main.MainEditor().Memo().TabSize(), 6);
    EXPECT_EQ(window->Editor().Memo().TabSize(), 6) << "the floating window's editor too";
    EXPECT_TRUE(window->Editor().Memo().Properties.ActiveLine.ShowActiveLine);
    EXPECT_EQ(window->Editor().Memo().Properties.Gutter.GutterColor,
              main.MainEditor().Memo().Properties.Gutter.GutterColor);
}

TEST_F(MacrosAndWindows, EditorPopupMessageShowsTheDocumentsEditorMenu)
{
    Tfzdwmain &main = start();
    TeditorFileMemo &document = host.openText("src/a.c");
    QMenu menu;
    menu.addAction(QStringLiteral("Item"));
    main.MainEditor().SetPopupMenu(&menu);
    main.EditorPopup(nullptr);
    EXPECT_FALSE(menu.isVisible()) << "no document, no menu";
    main.EditorPopup(&document);
    EXPECT_TRUE(menu.isVisible());
    menu.close();
    // The menu is a local object, so the editor must let go of it before the test returns.
    main.MainEditor().SetPopupMenu(nullptr);
}

TEST_F(MacrosAndWindows, HelpRequestsGoToTheMessageHelpAndInsertRefreshesTheStatusBar)
{
    Tfzdwmain &main = start();
    std::vector<std::string> reported;
    SetHelpReporter([&](std::string_view text) { reported.emplace_back(text); });
    HelpContextEvent request(205);
    QCoreApplication::sendEvent(qApp, &request);
    // The reporter writes to a local vector, so it is taken out before anything can call it after
    // the test.
    SetHelpReporter({});
    ASSERT_EQ(reported.size(), 1u) << "the test install has no help pages";
    EXPECT_NE(reported[0].find("Warnings/Warnings.htm"), std::string::npos) << reported[0];

    host.openText("src/a.c");
    MemoView &editor = main.MainEditor();
    editor.setFocus();
    // This text is put back after the key press, so a difference at the end can only come from the
    // key release.
    const QString before = main.StatusPanel(2).text();
    QTest::keyPress(&editor, Qt::Key_Insert);
    main.StatusPanel(2).setText(before); // whatever a key press updated
    QTest::keyRelease(&editor, Qt::Key_Insert);
    EXPECT_NE(main.StatusPanel(2).text(), before) << "the release shows the new mode";
}

} // namespace
} // namespace qvx
