// Floating editor windows in the running IDE: a tab of the main window dropped on a new window,
// the status bar, "Goto Line", the window as the active form, and closing it with its last tab
// or with a document the user keeps open.
#include <memory>
#include <string>

#include <QApplication>
#include <QDragEnterEvent>
#include <QLabel>
#include <QMimeData>
#include <QPointer>
#include <QTabBar>

#include <gtest/gtest.h>

#include "ide/documents/core/memo/editorfilememo.h"
#include "ide/documents/filetabset.h"
#include "ide/documents/frmeditorwindow.h"
#include "ide/documents/gotolineform.h"
#include "ide/editor/memoview.h"
#include "ide/shell/editorarea.h"
#include "ide/shell/zdwmain.h"
#include "tests/ide/support/idehost.h"
#include "tests/support/filetree.h"
#include "ui/scripteddialogs.h"

namespace qvx {
namespace {

std::string lines(int count)
{
    std::string text;
    for (int i = 1; i <= count; ++i)
        text += "line " + std::to_string(i) + "\n";
    return text;
}

// Needed after a drop or a close: the move is posted and the emptied window is deleted later, so
// without this the checks would see the old state.
void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

// The scripted dialogs are declared before the host, so they are in place before the IDE starts
// and stay until it has been destroyed.
class EditorWindowHost : public ::testing::Test {
protected:
    EditorWindowHost()
    {
        host.world.writeSettings("first-run.ini");
        test::makeTree(host.world.project, {"a.c=" + lines(30), "b.c=" + lines(5),
                                            "c.c=" + lines(40)});
        host.start();
        for (const char *name : {"a.c", "b.c", "c.c"})
            host.main().doopenfile(host.world.project + name);
    }

    // The file has to be open already. A document that is not a memo makes the reference cast
    // throw, which fails the test at once.
    TeditorFileMemo &file(const std::string &name)
    {
        const int index = host.main().FindOpenFile(host.world.project + name);
        return dynamic_cast<TeditorFileMemo &>(*host.files().GetFile(index));
    }
    // Sends the drag's entry before the drop, because the tab bar has to accept the one to receive
    // the other, and then waits for the posted move.
    void drop(TeditorfileBase &document, TFRMEditorWindow &window)
    {
        std::unique_ptr<QMimeData> data(DocumentDragData(document));
        QDragEnterEvent enter(QPoint(5, 5), Qt::MoveAction, data.get(), Qt::LeftButton,
                              Qt::NoModifier);
        QCoreApplication::sendEvent(&window.Tabs(), &enter);
        EXPECT_TRUE(enter.isAccepted());
        QDropEvent event(QPointF(5, 5), Qt::MoveAction, data.get(), Qt::LeftButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(&window.Tabs(), &event);
        settle();
    }

    ScriptedDialogs answers{[](const std::string &failure) { ADD_FAILURE() << failure; }};
    ScopedDialogs installed{answers};
    test::IdeHost host;
};

TEST_F(EditorWindowHost, CurrentTabDroppedOnANewWindowMovesWithTextCaretAndUndo)
{
    TeditorFileMemo &c = file("c.c");
    ASSERT_EQ(host.main().ActiveEditorFile(), &c);
    MemoCore &main = host.main().MainEditor().Memo();
    main.SetCurY(3);
    main.InsertText("typed ");
    const std::string text = c.GetText();

    QPointer<TFRMEditorWindow> window = host.main().NewEditorWindow(nullptr);
    drop(c, *window);

    // The main window went on with its next tab.
    EXPECT_EQ(host.fileTabs().count(), 2);
    TeditorfileBase *next = host.main().GetActiveHelper();
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, &c);
    EXPECT_EQ(main.GetMemoSource(), &dynamic_cast<TeditorFileMemo *>(next)->Source());
    // The window shows the document as it was.
    MemoCore &floating = window->Editor().Memo();
    EXPECT_EQ(floating.GetMemoSource(), &c.Source());
    EXPECT_EQ(c.GetText(), text);
    EXPECT_EQ(floating.CurY(), 3);
    EXPECT_EQ(floating.CurX(), 6);
    EXPECT_EQ(window->StatusPanel(1).text(), "4:7");
    EXPECT_EQ(window->StatusPanel(4).text(), "Modified");
    ASSERT_TRUE(c.CanUndo());
    c.Undo();
    EXPECT_EQ(c.GetLineText(3), "line 4");

    // While the window is the active form its document is the current one.
    host.files().ActiveFormChanged(window.data());
    EXPECT_EQ(host.files().Current, &c);

    // "Goto Line" 25 puts the caret on line 25.
    TGotoLineForm form(window.data());
    form.NumberEdit().setValue(25);
    // GotoLine() counts from 1 and GetCaretLine() from 0, so 25 comes back as 24. c.c has 40
    // lines, so the target exists.
    c.GotoLine(form.GetLineNumber());
    EXPECT_EQ(c.GetCaretLine(), 24);
}

TEST_F(EditorWindowHost, NewDocumentShowsOneOneThenModified)
{
    TeditorFileMemo &b = file("b.c");
    // Giving the document to the new window moves it out of the main window without a drop.
    QPointer<TFRMEditorWindow> window = host.main().NewEditorWindow(&b);
    EXPECT_EQ(window->StatusPanel(1).text(), "1:1");
    EXPECT_EQ(window->StatusPanel(4).text(), " ");
    EXPECT_EQ(window->StatusPanel(7).text().toStdString(), b.FileName);
    window->Editor().Memo().InsertText("x");
    EXPECT_EQ(window->StatusPanel(4).text(), "Modified");
    EXPECT_EQ(window->StatusPanel(1).text(), "1:2");
}

TEST_F(EditorWindowHost, ClosingTheLastTabFreesTheWindow)
{
    TeditorFileMemo &a = file("a.c");
    QPointer<TFRMEditorWindow> window = host.main().NewEditorWindow(&a);
    const int count = EditorWindowCount();
    // Does what a click on the tab's close button does. a.c is unchanged, so no question is
    // scripted, and the document is closed instead of going back to the main window: three open
    // files become two.
    emit window->Tabs().tabCloseRequested(0);
    settle();
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(EditorWindowCount(), count - 1);
    EXPECT_EQ(host.files().Count(), 2);
}

// b.c was moved last and is the active document, so the typed text goes into it and only it is
// modified. The main window is left with c.c alone.
TEST_F(EditorWindowHost, CancelledSaveQuestionLeavesTheDocumentInTheMainWindow)
{
    TeditorFileMemo &a = file("a.c");
    TeditorFileMemo &b = file("b.c");
    QPointer<TFRMEditorWindow> window = host.main().NewEditorWindow(&a);
    window->MoveDocument(&b);
    window->Editor().Memo().InsertText("kept ");
    ASSERT_TRUE(b.IsModified());
    EXPECT_EQ(host.fileTabs().count(), 1);

    // a is unchanged and closes; b's question is cancelled, so b stays open.
    answers.expectQuestion("b.c", MessageButton::Cancel);
    window->close();
    settle();
    EXPECT_TRUE(window.isNull());
    EXPECT_GE(host.files().IndexOf(&b), 0);
    EXPECT_EQ(host.files().Count(), 2);
    EXPECT_EQ(host.fileTabs().count(), 2);
    // b.c comes back behind c.c, at index 1.
    EXPECT_EQ(b.TabSet->IndexOfTab(b.TabItem), 1);

    // Switching to c.c and back makes the main editor load the returned document again, which must
    // still have the unsaved text.
    host.fileTabs().setCurrentIndex(0);
    host.fileTabs().setCurrentIndex(1);
    b.ActivateLocked();
    EXPECT_EQ(host.main().MainEditor().Memo().GetMemoSource(), &b.Source());
    EXPECT_EQ(b.GetLineText(0), "kept line 1");
    b.GotoLine(3);
    EXPECT_EQ(b.GetCaretLine(), 2);
}

} // namespace
} // namespace qvx
