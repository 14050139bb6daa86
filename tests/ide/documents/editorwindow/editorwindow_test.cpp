// The floating editor windows without the main window: documents moved between windows with
// their text, caret and undo history, the tab order, the caret rules, the status bar, the drag
// payload of a tab, closing with a document that stays open; the floating dock site and the
// "Goto Line" dialog.
#include <memory>
#include <string>

#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMouseEvent>
#include <QMimeData>
#include <QPointer>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include "ide/documents/core/memo/editorfilememo.h"
#include "ide/documents/filetabset.h"
#include "ide/documents/frmeditorwindow.h"
#include "ide/documents/frmfloatingdocksite.h"
#include "ide/documents/gotolineform.h"
#include "ide/editor/memodrag.h"
#include "ide/editor/memoview.h"
#include "ide/docking/dockinglib.h"
#include "ide/docking/editordocksite.h"
#include "tests/support/qtapp.h"

namespace qvx {
namespace {

using test::testApplication;

// Builds documents in memory, shows them in real editor windows and checks where each one ends up.
// The fixture's vector owns the documents, the file list and the tab sets only point at them, and
// the windows are watched through QPointer because a window that loses its last tab frees itself.
// Moves between windows and deletions of windows are finished later by events, so a test calls
// settle() before it looks at their results. That function sends the deferred deletions
// explicitly, as processEvents() alone does not carry them out here, and runs three rounds so that
// work queued by one round is done in the next.
void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

// A text document with folds, counting their refreshes.
class FoldingDocument final : public TEditorFileMemoText, public IEditorFolding {
public:
    FoldingDocument() : TEditorFileMemoText([] { return 0; }) {}
    void RefreshFolds() override { ++Refreshes; }
    void FoldingReserved1() override {}
    void FoldingReserved2() override {}
    int Refreshes = 0;
};

// The docking library is built on the main window, so main has to stay declared before docking.
// The members are destroyed in reverse order, after the destructor body has already removed the
// documents and the floating windows.
class EditorWindows : public ::testing::Test {
protected:
    EditorWindows() : app(testApplication()) {}
    ~EditorWindows() override
    {
        // As in the program: the documents go before the windows that show them.
        for (auto &document : documents)
            list.Remove(document.get());
        documents.clear();
        // A window that freed itself during the test has already cleared its QPointer, so this
        // deletes null and does nothing. Only windows still open are really deleted.
        delete first;
        delete second;
        settle();
    }

    // The returned reference stays valid while later calls let the vector grow, because the vector
    // holds pointers and the document itself does not move. It ends when the document is erased
    // from the vector. Nothing is read from disk: the name only serves captions, lookups and the
    // status bar.
    TeditorFileMemo &document(const std::string &name, const std::string &text)
    {
        auto made = std::make_unique<TEditorFileMemoText>([] { return 0; });
        made->SetFileName("/tmp/" + name);
        made->SetText(text);
        list.AddFile(made.get());
        documents.push_back(std::move(made));
        return *documents.back();
    }
    // Gives a plain pointer to a window that may free itself later, so callers store it in first
    // or second, which turn null when that happens.
    TFRMEditorWindow *open(TeditorfileBase *shown)
    {
        return OpenEditorWindow(docking, &main, shown, false, {}, &list);
    }

    QApplication &app;
    QMainWindow main;
    TDockingLib docking{main};
    TeditorFileList list;
    std::vector<std::unique_ptr<TeditorFileMemo>> documents;
    QPointer<TFRMEditorWindow> first;
    QPointer<TFRMEditorWindow> second;
};

// Moves a from the first window to a second one and then b as well, which leaves the first window
// empty. Edits made before the move have to be undoable after it.
TEST_F(EditorWindows, MovedDocumentKeepsTextCaretAndUndoAndTheEmptiedWindowGoes)
{
    TeditorFileMemo &a = document("a.c", "one\ntwo\nthree");
    TeditorFileMemo &b = document("b.c", "bee");
    // The window count is shared by the whole process, so the checks are relative to it. The new
    // window is found at index before, which means that windows are numbered from 0 and the newest
    // comes last.
    const int before = EditorWindowCount();
    first = open(&a);
    first->MoveDocument(&b);
    EXPECT_EQ(EditorWindowCount(), before + 1);
    EXPECT_EQ(GetEditorWindow(before), first.data());
    EXPECT_TRUE(first->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(first->Tabs().count(), 2);
    EXPECT_EQ(first->GetActiveHelper(), &b);

    // MoveDocument() made b the active document, so a has to be activated again before the memo
    // edits it.
    a.ActivateLocked();
    MemoCore &firstMemo = first->Editor().Memo();
    firstMemo.SetCurY(1);
    firstMemo.InsertText("X");
    ASSERT_TRUE(a.IsModified());

    // Opening a window on a document that another window shows takes it away from there: the first
    // window drops from two tabs to one.
    second = open(&a);
    settle();
    // The first window activated its remaining document and heard of the tab taken away.
    EXPECT_EQ(first->Tabs().count(), 1);
    EXPECT_EQ(first->GetActiveHelper(), &b);
    EXPECT_EQ(firstMemo.GetMemoSource(), &b.Source());
    EXPECT_EQ(a.TabSet, &second->TheTabset());
    MemoCore &secondMemo = second->Editor().Memo();
    EXPECT_EQ(secondMemo.GetMemoSource(), &a.Source());
    EXPECT_EQ(a.GetLineText(1), "Xtwo");
    EXPECT_EQ(secondMemo.CurY(), 1);
    EXPECT_EQ(secondMemo.CurX(), 1);
    ASSERT_TRUE(a.CanUndo());
    a.Undo();
    EXPECT_EQ(a.GetLineText(1), "two");
    EXPECT_EQ(list.Current, nullptr);

    // b was the only tab left in the first window. Once it has moved, that window is freed and
    // just the second one is counted on top of before.
    second->MoveDocument(&b);
    settle();
    EXPECT_TRUE(first.isNull()) << "a window whose last tab went is freed";
    EXPECT_EQ(EditorWindowCount(), before + 1);
    EXPECT_EQ(second->Tabs().count(), 2);
}

// The same rule for a docked window, which must also leave the dock site's list of clients, or the
// site would keep a pointer to a freed window.
TEST_F(EditorWindows, ADockedWindowLosingItsLastTabIsUndockedAndFreed)
{
    auto *editorArea = new QWidget;
    auto *site = new EditorDockSite(*editorArea, &main);
    main.setCentralWidget(site);
    docking.SetEditorDockSite(site);
    TeditorFileMemo &a = document("a.c", "a");
    first = open(&a);
    site->MemoPanelDockSiteDockDrop(first);
    ASSERT_TRUE(site->Holds(first));
    // A window can be opened without a document; the move then gives it its first tab.
    second = open(nullptr);
    second->MoveDocument(&a);
    settle();
    EXPECT_TRUE(first.isNull());
    EXPECT_TRUE(site->Clients().empty());
}

// Closing a window asks OnTabCanClose about its documents. A refused one goes to OnReturnDocument
// and lives on in another tab set, an accepted one goes to OnTabClose.
TEST_F(EditorWindows, ClosingReturnsWhatStaysOpenAndClosesTheRest)
{
    TeditorFileMemo &kept = document("kept.c", "kept");
    TeditorFileMemo &closed = document("closed.c", "closed");
    QTabBar homeTabs;
    FileTabSet home(homeTabs, [](int) {});
    first = open(&kept);
    first->MoveDocument(&closed);
    first->OnTabCanClose = [&](TeditorfileBase *asked) { return asked == &closed; };
    int closings = 0;
    // As the main window's close: the tab goes and the document is freed.
    first->OnTabClose = [&](TeditorfileBase *closing) {
        ++closings;
        closing->TabSet->DeleteTab(closing->TabItem);
        list.Remove(closing);
        std::erase_if(documents, [closing](const auto &owned) { return owned.get() == closing; });
    };
    first->OnReturnDocument = [&](TeditorfileBase *back) {
        MoveDocumentToTabSet(*back, home, {}, nullptr);
    };
    first->close();
    settle();
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(kept.TabSet, &home);
    EXPECT_EQ(home.DocumentAt(0), &kept);
    EXPECT_EQ(closings, 1);
    EXPECT_EQ(list.Count(), 1);
    // Nothing points into the freed window: the document was detached from its editor.
    EXPECT_EQ(kept.Editor, nullptr);
    kept.ActivateLocked();
    EXPECT_EQ(kept.GetText(), "kept");
}

// The bar of the second window is set to not movable, and its tabs are then kept in caption order.
// Dropping Zeta.c beside Beta.c gives Beta.c at 0 and Zeta.c at 1, with the dropped document
// active.
TEST_F(EditorWindows, DroppedTabMovesTheDocumentAndUnorderedTabsAreSorted)
{
    TeditorFileMemo &a = document("Zeta.c", "z");
    TeditorFileMemo &b = document("alpha.c", "a");
    TeditorFileMemo &c = document("Beta.c", "b");
    first = open(&a);
    first->MoveDocument(&b);
    second = open(&c);
    second->Tabs().setMovable(false);

    // The drag events only borrow the data, so it has to outlive both of them.
    std::unique_ptr<QMimeData> data(DocumentDragData(a));
    // A drop reaches the widget that accepted the drag's entry.
    QDragEnterEvent enter(QPoint(5, 5), Qt::MoveAction, data.get(), Qt::LeftButton,
                          Qt::NoModifier);
    QCoreApplication::sendEvent(&second->Tabs(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&second->Tabs(), &drop);
    EXPECT_TRUE(drop.isAccepted());
    // Handling the drop does not move the document at once, so a still belongs to the first window
    // until settle() runs the posted move.
    EXPECT_EQ(a.TabSet, &first->TheTabset()) << "the move is posted";
    settle();
    ASSERT_EQ(a.TabSet, &second->TheTabset());
    QTabBar &tabs = second->Tabs();
    ASSERT_EQ(tabs.count(), 2);
    EXPECT_EQ(tabs.tabText(0), " Beta.c");
    EXPECT_EQ(tabs.tabText(1), " Zeta.c");
    EXPECT_EQ(second->TheTabset().DocumentAt(1), &a);
    EXPECT_EQ(second->GetActiveHelper(), &a) << "the selection follows its document";
}

// The order ignores case: "Alpha" comes before "ALPHA2" and "bravo" before "Charlie", where a
// plain byte comparison would put the capitals first. The document behind a tab must travel with
// its caption, and so must the selection.
TEST_F(EditorWindows, SortKeepsDocumentsWithTheirCaptions)
{
    QTabBar bar;
    FileTabSet tabs(bar, [](int) {});
    const std::vector<std::string> names = {"delta", "Charlie", "bravo", "Alpha", "echo", "ALPHA2"};
    std::vector<TeditorFileMemo *> made;
    for (const std::string &name : names) {
        TeditorFileMemo &doc = document(name, "");
        // Joins document and tab by hand. The document needs its tab set and tab item, the item
        // needs the document, and only then can the caption be updated from the file name.
        doc.TabSet = &tabs;
        doc.TabItem = tabs.AddTab();
        doc.TabItem->SetDocument(&doc);
        doc.UpdateTabCaption();
        made.push_back(&doc);
    }
    tabs.SetTabIndex(2); // bravo
    tabs.SortByCaption();
    const char *const expected[] = {" Alpha", " ALPHA2", " bravo", " Charlie", " delta", " echo"};
    for (int i = 0; i < bar.count(); ++i) {
        EXPECT_EQ(bar.tabText(i).toStdString(), expected[i]);
        // Cutting five characters removes "/tmp/", and the added space matches the one that
        // captions begin with.
        EXPECT_EQ(" " + tabs.DocumentAt(i)->FileName.substr(5), expected[i]);
    }
    EXPECT_EQ(tabs.DocumentAt(bar.currentIndex())->FileName, "/tmp/bravo");
}

// The payload has two parts around a colon, the first standing for the process and the second for
// the document. It counts only if both parts match completely.
TEST_F(EditorWindows, DragPayloadNamesOnlyAnOpenDocumentOfThisProcess)
{
    TeditorFileMemo &a = document("a.c", "");
    std::unique_ptr<QMimeData> data(DocumentDragData(a));
    EXPECT_EQ(DraggedDocument(*data, list), &a);
    const QString type = QString::fromLatin1(kDocumentDragMime);
    const QByteArray own = data->data(type);
    // In turn: another process, an empty payload, two empty parts, text in place of numbers,
    // trailing characters after a good payload, and a document number that is not in the list.
    for (const QByteArray &bad : {QByteArray("1:") + own.mid(own.indexOf(':') + 1), QByteArray(""),
                                  QByteArray(":"), QByteArray("abc:def"), own + "x",
                                  own.left(own.indexOf(':') + 1) + "12345"}) {
        QMimeData other;
        other.setData(type, bad);
        EXPECT_EQ(DraggedDocument(other, list), nullptr) << bad.toStdString();
    }
    list.Remove(&a);
    // The document still exists here, as the vector owns it. The payload is resolved through the
    // list, so leaving the list is enough to make it invalid.
    EXPECT_EQ(DraggedDocument(*data, list), nullptr);
}

// Records the drags instead of running the platform's loop.
class RecordingLauncher final : public DragLauncher {
public:
    // The tab set owns the launcher, so the payloads are kept in a vector of the test, which can
    // read them without reaching into the launcher.
    explicit RecordingLauncher(std::vector<QByteArray> &payloads) : m_payloads(payloads) {}
    // The data belongs to this call and is freed when it returns, so the bytes are stored rather
    // than the object.
    Qt::DropAction Launch(QWidget *, std::unique_ptr<QMimeData> data,
                          Qt::DropActions allowed) override
    {
        EXPECT_EQ(allowed, Qt::MoveAction);
        m_payloads.push_back(data->data(QString::fromLatin1(kDocumentDragMime)));
        return Qt::MoveAction;
    }

private:
    std::vector<QByteArray> &m_payloads;
};

// A drag starts when the pointer leaves the bar with the button held, not when it moves along the
// bar.
TEST_F(EditorWindows, ATabPulledOutOfItsBarStartsADocumentDrag)
{
    TeditorFileMemo &a = document("a.c", "");
    TeditorFileMemo &b = document("b.c", "");
    first = open(&a);
    first->MoveDocument(&b);
    std::vector<QByteArray> payloads;
    first->TheTabset().SetDragLauncher(std::make_unique<RecordingLauncher>(payloads));
    QTabBar &tabs = first->Tabs();
    // With a bar 30 pixels high, a point 200 below the middle of a tab is surely outside, while a
    // step of 20 to the right stays on the bar's own height.
    tabs.resize(300, 30);
    const QPoint onFirst = tabs.tabRect(0).center();
    QTest::mousePress(&tabs, Qt::LeftButton, Qt::NoModifier, onFirst);
    // Along the bar the tabs rearrange: no drag.
    QMouseEvent along(QEvent::MouseMove, QPointF(onFirst + QPoint(20, 0)),
                      QPointF(tabs.mapToGlobal(onFirst + QPoint(20, 0))), Qt::NoButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&tabs, &along);
    EXPECT_TRUE(payloads.empty());
    const QPoint out = onFirst + QPoint(0, 200);
    QMouseEvent away(QEvent::MouseMove, QPointF(out), QPointF(tabs.mapToGlobal(out)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&tabs, &away);
    ASSERT_EQ(payloads.size(), 1u);
    QMimeData carried;
    carried.setData(QString::fromLatin1(kDocumentDragMime), payloads[0]);
    EXPECT_EQ(DraggedDocument(carried, list), first->TheTabset().DocumentAt(0));
}

// The rule remembers the caret's last place. If Right leaves the column as it was on the same
// line, the caret was at the end and continues on the next line, unless this is the last line or
// the very start of the text.
TEST(CaretContinuation, RightAtTheEndOfALineContinuesOnTheNext)
{
    struct Case {
        int lastColumn, lastLine, column, line, lineCount;
        bool continues;
    };
    const Case cases[] = {
        {4, 2, 4, 2, 10, true},   // the column did not change: continue
        {3, 2, 4, 2, 10, false},  // it moved
        {4, 1, 4, 2, 10, false},  // another line
        {4, 9, 4, 9, 10, false},  // the last line
        {0, 0, 0, 0, 10, false},  // the very start of the text
        {-1, -1, 0, 0, 1, false}, // nothing seen yet
    };
    for (const Case &c : cases) {
        CaretContinuation rule{c.lastColumn, c.lastLine};
        EXPECT_EQ(rule.ColumnChanged(c.column, c.line, c.lineCount), c.continues)
            << c.column << "," << c.line;
        // The new place is remembered whether or not the caret continues, since the next key is
        // compared with it.
        EXPECT_EQ(rule.LastColumn, c.column);
        EXPECT_EQ(rule.LastLine, c.line);
    }
}

TEST_F(EditorWindows, CaretRulesInTheWindowsEditor)
{
    TeditorFileMemo &a = document("a.c", "ab\ncd\nef");
    first = open(&a);
    MemoCore &memo = first->Editor().Memo();
    memo.SetCurY(0);
    memo.SetCurX(2);
    memo.SetCurX(3); // Right at the end: the column stays
    EXPECT_EQ(memo.CurY(), 1);
    EXPECT_EQ(memo.CurX(), 0);
    memo.SetCurY(2);
    memo.SetCurX(2);
    memo.SetCurX(3);
    EXPECT_EQ(memo.CurY(), 2) << "the last line goes no further";
    EXPECT_EQ(memo.CurX(), 2);
    EXPECT_EQ(first->StatusPanel(1).text(), "3:3");
}

TEST_F(EditorWindows, EveryKeyRefreshesTheFoldsOfAFoldingDocument)
{
    auto folding = std::make_unique<FoldingDocument>();
    folding->SetFileName("/tmp/f.c");
    folding->SetText("{\n}\n");
    list.AddFile(folding.get());
    // Taken before the pointer is moved into the vector, since folding is null afterwards while
    // the document stays where it is.
    FoldingDocument &shown = *folding;
    documents.push_back(std::move(folding));
    first = open(&shown);
    QTest::keyClicks(&first->Editor(), "ab");
    // Two keys give exactly two refreshes, so opening the document adds none.
    EXPECT_EQ(shown.Refreshes, 2);
    EXPECT_EQ(shown.GetLineText(0), "ab{");
}

TEST_F(EditorWindows, StatusBarTexts)
{
    TeditorFileMemo &a = document("a.c", "x\ny");
    list.CompileUnit = "main";
    list.ProjectBase = "/work/proj/thing.zpj";
    first = open(&a);
    // Asks for the panel texts directly, so the states without a document or a list can be checked
    // without a window.
    const auto texts = [&](TeditorfileBase *doc, const TeditorFileList *withList, bool over) {
        return EditorStatusFor(doc, withList, over).Panels;
    };
    auto shown = texts(&a, &list, false);
    EXPECT_EQ(shown[1], "1:1");
    EXPECT_EQ(shown[2], "Insert");
    EXPECT_EQ(shown[4], " ");
    EXPECT_EQ(shown[5], "Pjt: thing.zpj");
    EXPECT_EQ(shown[6], "Unit: main");
    EXPECT_EQ(shown[7], "/tmp/a.c");
    first->Editor().Memo().InsertText("z");
    shown = texts(&a, &list, true);
    EXPECT_EQ(shown[1], "1:2");
    EXPECT_EQ(shown[2], "Overwrite");
    EXPECT_EQ(shown[4], "Modified");
    EXPECT_EQ(first->StatusPanel(4).text(), "Modified");
    // Without a document the position, modified and file name panels hold three spaces, while the
    // insert mode panel is empty.
    const auto none = texts(nullptr, nullptr, false);
    EXPECT_EQ(none[1], "   ");
    EXPECT_EQ(none[4], "   ");
    EXPECT_EQ(none[7], "   ");
    EXPECT_EQ(none[2], "");
}

// The window starts at a tenth of the width and a quarter of the height, and takes three quarters
// of the width and half of the height. The left edge is rounded, so 136.6 gives 137; the other
// values are cut, so 191.75 gives 191 and 383.5 gives 383.
TEST(EditorWindowGeometry, ScreenShares)
{
    EXPECT_EQ(EditorWindowGeometry({1920, 1080}), QRect(192, 270, 1440, 540));
    EXPECT_EQ(EditorWindowGeometry({1366, 768}), QRect(137, 192, 1024, 384));
    EXPECT_EQ(EditorWindowGeometry({1023, 767}), QRect(102, 191, 767, 383));
}

// The site refuses an ordinary close but frees itself when its client leaves, or when
// CloseByProgram() is called.
TEST(FloatingDockSite, RefusesTheUserAndGoesWithItsClient)
{
    testApplication();
    QPointer<TFrmfloatingDockSite> site = new TFrmfloatingDockSite;
    EXPECT_TRUE(site->windowFlags() & Qt::WindowStaysOnTopHint);
    auto *client = new QWidget;
    site->DockClient(client);
    site->show();
    EXPECT_FALSE(site->close()) << "the user's close is refused";
    settle();
    ASSERT_FALSE(site.isNull());
    // Taking the client out first keeps it alive, as Qt deletes children together with their
    // parent. It then has no owner, so the test deletes it.
    client->setParent(nullptr); // undocked
    settle();
    EXPECT_TRUE(site.isNull());
    delete client;

    site = new TFrmfloatingDockSite;
    site->show();
    site->CloseByProgram();
    settle();
    EXPECT_TRUE(site.isNull());
}

// Format and Parse must undo each other, up to the largest int. Negative numbers are written in
// parentheses, so -12345 becomes "(12,345)".
TEST(GroupedNumberEdit, ThousandsAndParentheses)
{
    struct Case {
        int value;
        const char *text;
    };
    for (const Case &c : {Case{0, "0"}, Case{25, "25"}, Case{999, "999"}, Case{1000, "1,000"},
                          Case{1234567, "1,234,567"}, Case{-5, "(5)"}, Case{-12345, "(12,345)"},
                          Case{2147483647, "2,147,483,647"}}) {
        EXPECT_EQ(GroupedNumberEdit::Format(c.value).toStdString(), c.text);
        int parsed = 0;
        ASSERT_TRUE(GroupedNumberEdit::Parse(QString::fromLatin1(c.text), parsed)) << c.text;
        EXPECT_EQ(parsed, c.value);
    }
    // A failed Parse must leave the output alone, so the 7 has to survive all the bad texts,
    // including a number too large for an int.
    int parsed = 7;
    for (const char *bad : {"", "()", "1a", "99999999999", "(", "--1"})
        EXPECT_FALSE(GroupedNumberEdit::Parse(QString::fromLatin1(bad), parsed)) << bad;
    EXPECT_EQ(parsed, 7);
}

TEST(GotoLineForm, EnterAcceptsEscapeCancelsAndTheNumberIsSelected)
{
    testApplication();
    TGotoLineForm form;
    EXPECT_EQ(form.windowTitle(), "Goto Line");
    form.show();
    // The keys have to go to the line edit inside the number field, which is looked up as a child.
    QLineEdit *edit = form.NumberEdit().findChild<QLineEdit *>();
    ASSERT_NE(edit, nullptr);
    form.SelectLineNumber();
    QTest::keyClicks(edit, "25");
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(form.GetLineNumber(), 25);

    form.show();
    // The form still holds 25 from the first showing. Selecting it lets the next keys replace it,
    // so "1234" does not become "251234"; the thousands separator is not put in while typing.
    form.SelectLineNumber();
    EXPECT_EQ(edit->selectedText(), "25");
    QTest::keyClicks(edit, "1234");
    EXPECT_EQ(edit->text(), "1234");
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(form.result(), QDialog::Rejected);
}

} // namespace
} // namespace qvx
