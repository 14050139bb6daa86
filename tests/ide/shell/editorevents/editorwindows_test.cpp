// File tabs with floating editor windows on the offscreen platform: the order "Order Open
// Files" gives, pictures that travel with a moved tab, the tab menu, "New Edit Window", a tab
// dragged back onto the main tab bar, and the editors the main window hands its settings to.
#include <memory>
#include <string>

#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QTabBar>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include "ide/documents/core/base/editorfilebase.h"
#include "ide/documents/core/base/editorregistry.h"
#include "ide/documents/filetabset.h"
#include "ide/documents/frmeditorwindow.h"
#include "ide/editor/core/memocore.h"
#include "ide/editor/memoview.h"
#include "ide/shell/programblock.h"
#include "tests/ide/support/idehost.h"
#include "tests/ide/support/shellworld.h"
#include "tests/support/filetree.h"
#include "tests/support/qtapp.h"
#include "ui/actionbinding.h"
#include "ui/scripteddialogs.h"

namespace qvx {
namespace {

// Starts the program on a small project folder and offers helpers to open files, read the tab
// order, run actions and imitate a tab drag. The program is declared last and so destroyed first,
// before the dialogs and the folder it was started with.
class EditorWindows : public ::testing::Test {
protected:
    EditorWindows()
    {
        test::testApplication();
        test::makeTree(world.project, {"b.c=int b;\n", "C.h=int c;\n", "a.c=int a;\nint aa;\n",
                                       "m.lst=list\n", "m.sym=map\n"});
        world.writeSettings("first-run.ini");
    }

    // The window stays valid as long as the fixture keeps this program, so a test calls this once
    // and holds on to the reference.
    Tfzdwmain &start()
    {
        program = test::startProgram(world, observed);
        Tfzdwmain &main = *program->MainWindow();
        main.resize(1000, 700);
        main.show();
        return main;
    }
    // Trimming removes blanks around the caption but not inside it, so the mark of an edited file
    // survives, as in "a.c *|".
    static std::string captions(QTabBar &tabs)
    {
        std::string joined;
        for (int i = 0; i < tabs.count(); ++i)
            joined += tabs.tabText(i).trimmed().toStdString() + "|";
        return joined;
    }
    // A failed ASSERT leaves just this helper, not the calling test. The remaining names are then
    // skipped and the test goes on with fewer tabs.
    void open(Tfzdwmain &main, std::initializer_list<const char *> names)
    {
        for (const char *name : names)
            ASSERT_GE(main.OpenFileByExt(world.project + name, false), 0) << name;
    }
    // QIcon has no comparison operator, so pictures are compared by their pixels at one fixed
    // size.
    static QImage picture(const QIcon &icon) { return icon.pixmap(16, 16).toImage(); }
    void execute(Tfzdwmain &main, const char *action)
    {
        TAction &act = main.Actions().GetNamed(action);
        // The update comes first so that the enabled state checked next reflects the current tabs
        // and not an earlier moment.
        act.Update();
        ASSERT_TRUE(act.Enabled()) << action;
        act.OnExecute(act);
    }
    // A document's tab dragged from wherever it is and dropped on the tab bar.
    static bool dropOn(QTabBar &tabs, const TeditorfileBase &document)
    {
        // The drag events keep a bare pointer to the data, so it has to outlive both of them. The
        // unique_ptr frees it when the function returns.
        std::unique_ptr<QMimeData> data(DocumentDragData(document));
        const QPoint at = tabs.rect().center();
        QDragEnterEvent enter(at, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&tabs, &enter);
        // A widget that refuses the enter event gets no drop in a real drag either, so the
        // imitation stops here. False therefore means refused at either stage.
        if (!enter.isAccepted())
            return false;
        QDropEvent drop(QPointF(at), Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&tabs, &drop);
        return drop.isAccepted();
    }

    test::ShellWorld world;
    test::ObservedParts observed;
    ScriptedDialogs answers{[](const std::string &failure) { ADD_FAILURE() << failure; }};
    ScopedDialogs installed{answers};
    std::unique_ptr<ZdwProgram> program;
};

TEST_F(EditorWindows, OrderedTabsSortWithoutRegardToCaseInEveryWindow)
{
    Tfzdwmain &main = start();
    TAction &order = main.Actions().Get("ActionOrderOpenFiles");
    // The option is on before the first file opens, so this part checks sorting while tabs are
    // added. The later part checks sorting of tabs already in place.
    order.SetChecked(true);
    open(main, {"b.c", "C.h", "a.c"});
    EXPECT_EQ(captions(main.FileTabs()), "a.c|b.c|C.h|");
    // Dragging a tab by hand would break the sorted order, so the bar must not allow it while the
    // option is on.
    EXPECT_FALSE(main.FileTabs().isMovable());
    EXPECT_EQ(main.ActiveEditorFile()->FileName, world.project + "a.c") << "the last opened";

    // A floating window with two documents, out of order until the option sorts again.
    order.SetChecked(false);
    // The handler is called after the check mark is set, because it is the new state that has to
    // reach the open windows.
    order.OnExecute(order);
    EXPECT_TRUE(main.FileTabs().isMovable()) << "switched off, tabs may be rearranged again";
    TFRMEditorWindow *window = main.NewEditorWindow(main.MainTabSet().DocumentAt(2)); // C.h
    ASSERT_TRUE(window);
    // The main bar held a.c, b.c and C.h. With C.h gone, index 0 is still a.c, which lands behind
    // C.h in the window and gives the unsorted pair.
    window->MoveDocument(main.MainTabSet().DocumentAt(0)); // a.c
    EXPECT_EQ(captions(window->Tabs()), "C.h|a.c|");
    EXPECT_TRUE(window->Tabs().isMovable());
    order.SetChecked(true);
    order.OnExecute(order);
    EXPECT_EQ(captions(window->Tabs()), "a.c|C.h|");
    EXPECT_FALSE(window->Tabs().isMovable());
    // Sorting shifts a.c from index 1 to 0, so the document is looked up through the current index
    // rather than at a fixed position.
    EXPECT_EQ(window->TheTabset().DocumentAt(window->Tabs().currentIndex())->FileName,
              world.project + "a.c")
        << "the selected document stays selected";
}

TEST_F(EditorWindows, AMovedTabTakesItsPictureAlong)
{
    Tfzdwmain &main = start();
    const TEditorClass *text = FindEditorHelper(world.project + "a.c");
    ASSERT_TRUE(text);
    // The editor class found for a.c is handed over explicitly for the three files, so the listing
    // and the symbol map open with it too, whatever their extensions.
    ASSERT_GE(main.doopenfile(world.project + "m.lst", text), 0);
    ASSERT_GE(main.doopenfile(world.project + "a.c", text), 0);
    ASSERT_GE(main.doopenfile(world.project + "m.sym", text), 0);
    QTabBar &tabs = main.FileTabs();
    const QImage list = picture(main.TabImage(0));
    const QImage map = picture(main.TabImage(3));
    ASSERT_FALSE(list.isNull());
    // If the two pictures were equal, the checks after the move could not tell a picture that
    // travelled from one that stayed behind.
    ASSERT_NE(list, map);
    EXPECT_EQ(picture(tabs.tabIcon(0)), list);
    EXPECT_TRUE(tabs.tabIcon(1).isNull()) << "a C source has no picture";
    EXPECT_EQ(picture(tabs.tabIcon(2)), map);

    tabs.moveTab(2, 0);
    EXPECT_EQ(captions(tabs), "m.sym|m.lst|a.c|");
    EXPECT_EQ(picture(tabs.tabIcon(0)), map);
    EXPECT_EQ(picture(tabs.tabIcon(1)), list);
    EXPECT_TRUE(tabs.tabIcon(2).isNull());
    // The tab set keeps its own order of documents, which must follow the bar. No file is edited
    // here, so a caption is the bare file name and the folder plus caption gives the path.
    for (int i = 0; i < tabs.count(); ++i)
        EXPECT_EQ(world.project + tabs.tabText(i).trimmed().toStdString(),
                  main.MainTabSet().DocumentAt(i)->FileName);
}

TEST_F(EditorWindows, TheTabMenuSelectsTheTabUnderTheMouse)
{
    Tfzdwmain &main = start();
    open(main, {"a.c", "b.c"});
    QTabBar &tabs = main.FileTabs();
    // The second file opened is the current one, so a change to index 0 below must come from the
    // menu request.
    ASSERT_EQ(tabs.currentIndex(), 1);
    // The signal is emitted directly in place of a right click. It has to return with the menu
    // still showing: a menu run by a blocking exec() would hold the test here.
    emit tabs.customContextMenuRequested(tabs.tabRect(0).center());
    EXPECT_EQ(tabs.currentIndex(), 0);
    QMenu &menu = main.TabPopUp();
    EXPECT_TRUE(menu.isVisible());
    menu.hide();
    std::vector<std::string> entries;
    for (QAction *action : menu.actions())
        entries.push_back(action->isSeparator() ? "-" : action->text().toStdString());
    EXPECT_EQ(entries, (std::vector<std::string>{"New Edit Window", "Dock Editor Window", "-",
                                                 "&Close"}));
    // The last entry is "&Close". It acts on the tab the request has just selected, so a.c goes
    // and b.c stays.
    menu.actions().back()->trigger();
    EXPECT_EQ(captions(tabs), "b.c|");

    // Below the tabs nothing is selected and no menu opens.
    emit tabs.customContextMenuRequested(QPoint(tabs.width() - 2, tabs.height() / 2));
    EXPECT_FALSE(menu.isVisible());
}

TEST_F(EditorWindows, ATabDroppedOnTheMainTabsBringsItsDocumentBackWithTextAndCaret)
{
    Tfzdwmain &main = start();
    open(main, {"a.c", "b.c"});
    main.FileTabs().setCurrentIndex(0);
    // The pointer identifies the document for the rest of the test. The same object must travel to
    // the window and back, not a copy opened anew.
    TeditorfileBase *moving = main.MainTabSet().DocumentAt(0);
    execute(main, "NewEditWindowAct");
    ASSERT_EQ(EditorWindowCount(), 1);
    TFRMEditorWindow *window = GetEditorWindow(0);
    EXPECT_EQ(moving->TabSet, &window->TheTabset());
    EXPECT_EQ(captions(main.FileTabs()), "b.c|");

    // The window's editor took the main window's handlers: completion and hints answer.
    MemoCore &floating = window->Editor().Memo();
    EXPECT_TRUE(floating.OnGetAutoCompletionList);
    EXPECT_TRUE(floating.OnHintForToken);
    floating.SetCurY(1);
    QTest::keyClicks(&window->Editor(), "x");
    // Text and column are copied now because the window and its editor disappear after the drop.
    // Neither "window" nor "floating" may be used from then on.
    const std::string edited = floating.ActiveLines().Get(1);
    const int column = floating.CurX();

    // With a.c moved out, index 0 of the main bar is b.c, a tab that already belongs there.
    EXPECT_FALSE(dropOn(main.FileTabs(), *main.MainTabSet().DocumentAt(0)))
        << "a tab of the same bar changes nothing";
    ASSERT_TRUE(dropOn(main.FileTabs(), *moving));
    // The window may outlive the drop for a moment, so events are run until the count of editor
    // windows falls to zero.
    ASSERT_TRUE(test::pumpUntil([&] { return EditorWindowCount() == 0; }, 3000))
        << "the window without tabs goes";
    EXPECT_EQ(moving->TabSet, &main.MainTabSet());
    EXPECT_EQ(captions(main.FileTabs()), "b.c|a.c *|") << "the edit shows in the caption";
    EXPECT_EQ(main.FileTabs().currentIndex(), 1);
    MemoCore &memo = main.MainEditor().Memo();
    EXPECT_EQ(memo.ActiveLines().Get(1), edited);
    EXPECT_EQ(memo.CurY(), 1);
    EXPECT_EQ(memo.CurX(), column);
    EXPECT_EQ(main.ActiveEditorFile(), moving);
}

TEST_F(EditorWindows, FilesDroppedOnTheTabBarStillOpen)
{
    Tfzdwmain &main = start();
    QTabBar &tabs = main.FileTabs();
    // The events refer to this object by pointer, so it is declared before them and lives until
    // the test ends.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(world.project + "b.c"))});
    const QPoint at = tabs.rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&tabs, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&tabs, &drop);
    EXPECT_EQ(captions(tabs), "b.c|");
}

TEST_F(EditorWindows, EditorsShareTheActiveLineAndAClickElsewhereForgetsTheCurrentDocument)
{
    Tfzdwmain &main = start();
    open(main, {"a.c", "b.c"});
    TFRMEditorWindow *window = main.NewEditorWindow(main.MainTabSet().DocumentAt(0));
    ASSERT_TRUE(window);

    ASSERT_TRUE(main.ApplyActiveLine);
    // AtCursor is false to tell the two editors apart: the main editor takes the value over, while
    // the floating one must keep its own true.
    main.ApplyActiveLine({.Option = true, .AtCursor = false, .Show = true, .Indicator = true});
    for (MemoCore *memo : {&main.MainEditor().Memo(), &window->Editor().Memo()}) {
        EXPECT_TRUE(memo->Properties.ActiveLine.ShowActiveLine);
        EXPECT_TRUE(memo->Properties.ActiveLine.ShowActiveLineIndicator);
    }
    EXPECT_FALSE(main.MainEditor().Memo().Properties.ActiveLine.ActiveLineAtCursor);
    EXPECT_TRUE(window->Editor().Memo().Properties.ActiveLine.ActiveLineAtCursor)
        << "a floating window's line keeps following its caret";

    // This first click makes the main editor the one last clicked before a current document is
    // set. The second click then repeats the same editor, and the click in the window is the
    // change that clears it.
    QTest::mouseClick(&main.MainEditor(), Qt::LeftButton, {}, QPoint(200, 10));
    main.EditorFiles().Current = main.MainTabSet().DocumentAt(0);
    QTest::mouseClick(&main.MainEditor(), Qt::LeftButton, {}, QPoint(200, 10));
    EXPECT_TRUE(main.EditorFiles().Current) << "the same editor keeps it";
    QTest::mouseClick(&window->Editor(), Qt::LeftButton, {}, QPoint(200, 10));
    EXPECT_EQ(main.EditorFiles().Current, nullptr);
}

TEST_F(EditorWindows, SavingOneDocumentWritesIt)
{
    Tfzdwmain &main = start();
    open(main, {"b.c"});
    MemoView &editor = main.MainEditor();
    editor.setFocus();
    QTest::keyClicks(&editor, "q");
    main.SaveDocument(main.ActiveEditorFile());
    // The caret starts before "int b;", so typing gives "qint b;" and the file must begin with
    // "qi". It is read straight after the call, so saving has to be finished on return.
    EXPECT_EQ(test::readFile(world.project + "b.c").substr(0, 2), "qi");
    main.SaveDocument(nullptr); // nothing to save: nothing happens
}

} // namespace
} // namespace qvx
