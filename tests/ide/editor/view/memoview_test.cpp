// The editor widget driven the way a person drives it, offscreen: clicks, typing, selection
// keys, the clipboard (bytes kept inside the IDE), auto-scroll, the wheel, the built-in menu,
// keys the IDE's actions take first, and what the painted widget shows.
#include "ide/editor/memoview.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QImage>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMimeData>
#include <QScreen>
#include <QScrollBar>
#include <QStyleHints>
#include <QStyle>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include "ide/editor/core/cstyler.h"
#include "tests/support/qtapp.h"
#include "ui/actionbinding.h"
#include "ui/qtcolor.h"

namespace qvx {
namespace {

// Drives a shown MemoView by sending it Qt mouse, key, wheel and input-method events, then checks
// what the core holds through Memo(), what the clipboard carries and which colours a grabbed
// picture has. SetUp must leave the window active and focused, because the key events depend on
// it. Position helpers turn text columns and lines into widget pixels from the current scroll
// state, so a point has to be taken again after scrolling. Text assigned straight to the core is
// followed by RefreshCursor, and by settle where queued work has to be done before the next check.
class MemoViewTest : public ::testing::Test {
protected:
    // Members are built in declaration order, and Qt aborts when a QWidget is created without a
    // QApplication, so this has to stay above view.
    QApplication &application = test::testApplication(); // before the widgets
    // The core is handed this by pointer. Declared before view, it is destroyed after it, so the
    // pointer stays good for the widget's whole life.
    CStyler styler;
    MemoView view;

    void SetUp() override
    {
        // The clipboard belongs to the whole process, so text copied by an earlier test would
        // otherwise still be there to paste.
        QGuiApplication::clipboard()->clear();
        view.resize(640, 400);
        view.show();
        view.activateWindow();
        view.setFocus();
        // A widget gets keyboard focus only in an active window. A fatal failure here also keeps
        // the test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
        settle();
    }
    MemoCore &memo() { return view.Memo(); }
    // Queued caret updates and repaints run.
    void settle() { QCoreApplication::processEvents(); }
    QPoint cellCenter(int column, int line)
    {
        const int top = memo().Folding().LineToVisible(memo().TopLine());
        const int row = memo().Folding().LineToVisible(line) - top;
        const Rect cell = memo().CellRect(column - memo().LeftCol(), row);
        return {(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2};
    }
    // `button` is the one that changed and `buttons` those still held afterwards: a move passes
    // NoButton with LeftButton held, a release passes LeftButton with none held. Sending directly
    // also allows positions outside the widget, which the drag test needs.
    void sendMouse(QEvent::Type type, QPoint at, Qt::MouseButton button,
                   Qt::MouseButtons buttons)
    {
        QMouseEvent event(type, at, view.mapToGlobal(at), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(&view, &event);
    }
    // A delta of 120 is one notch, and a negative one scrolls down. The position is worked out on
    // each call because the top line changes between calls.
    void wheel(int delta)
    {
        const QPoint at = cellCenter(1, memo().TopLine());
        QWheelEvent event(at, view.mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&view, &event);
    }
    // With Key_unknown the event carries nothing usable but its text, so characters without a key
    // of their own can be typed too.
    void typeText(const char *utf8)
    {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier,
                        QString::fromUtf8(utf8));
        QApplication::sendEvent(&view, &press);
    }
    void load(int count)
    {
        std::vector<std::string> lines;
        for (int k = 0; k < count; ++k)
            lines.push_back("line " + std::to_string(k));
        memo().Lines().Assign(lines);
        memo().RefreshCursor();
        settle();
    }
};

TEST_F(MemoViewTest, ClickTypeSelectCopyAndPasteOnANewLine)
{
    memo().SetSyntaxStyles(&styler);
    // With this on, Home stops at the first character that is not blank, so Shift+Home below
    // selects "int x;" and not the three blanks before it.
    memo().Properties.EnhancedHomeKey = true;
    memo().Lines().Assign({"// first", "", "", "// last"});
    memo().RefreshCursor();
    settle();

    // Clicks land in the left part of a cell: the right part places the caret after it.
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, cellCenter(3, 2) - QPoint(2, 0));
    EXPECT_EQ(memo().CurY(), 2);
    EXPECT_EQ(memo().CurX(), 3);
    QTest::keyClicks(&view, "int x;");
    // The click put the caret at column 3 of an empty line, past its end. Typing there fills the
    // gap with three blanks.
    EXPECT_EQ(memo().ActiveLines().Get(2), "   int x;");
    QTest::keyClick(&view, Qt::Key_Home, Qt::ShiftModifier);
    EXPECT_EQ(memo().GetSelText(), "int x;");
    QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "int x;");
    // End without Shift drops the selection, so Return opens a new line after the text.
    QTest::keyClick(&view, Qt::Key_End);
    QTest::keyClick(&view, Qt::Key_Return);
    EXPECT_EQ(memo().CurY(), 3);
    QTest::keyClick(&view, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(memo().ActiveLines().Get(3), "   int x;");
    EXPECT_EQ(memo().ActiveLines().Get(4), "// last");
    EXPECT_EQ(memo().CurX(), 9);

    // The caret is drawn where the core put it, 2 pixels wide and the cell less 2 high.
    settle();
    EXPECT_TRUE(view.CaretShown());
    const QRect caret = view.CaretRect();
    EXPECT_EQ(caret.width(), 2);
    EXPECT_EQ(caret.height(), memo().Cell().height - 2);
    // The rectangle reported to input methods starts one pixel above the drawn caret.
    EXPECT_EQ(view.inputMethodQuery(Qt::ImCursorRectangle).toRect().topLeft(),
              caret.topLeft() - QPoint(0, 1));

    // The built-in menu: Paste (the clipboard holds text) and Undo (there were edits).
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, cellCenter(1, 0),
                                view.mapToGlobal(cellCenter(1, 0)));
    QApplication::sendEvent(&view, &menuEvent);
    QMenu *menu = view.BuiltInMenu();
    ASSERT_NE(menu, nullptr);
    // Entries are found by the id in their data, not by position or caption. Looking up an absent
    // id would insert a null pointer, so the count is asserted before any entry is used.
    std::map<int, QAction *> byId;
    for (QAction *action : menu->actions()) {
        if (!action->isSeparator())
            byId[action->data().toInt()] = action;
    }
    ASSERT_EQ(byId.size(), 7u);
    EXPECT_TRUE(byId[3]->isEnabled()) << "Paste";
    EXPECT_TRUE(byId[5]->isEnabled()) << "Undo";
    // Nothing has been undone yet, so there is nothing to redo.
    EXPECT_FALSE(byId[6]->isEnabled()) << "Redo";
    EXPECT_FALSE(byId[1]->isEnabled()) << "Copy without a selection";
    EXPECT_EQ(byId[4]->text().toStdString(), "Select All\tCtrl-A");
    byId[4]->trigger();
    EXPECT_TRUE(memo().HasSelection());
    menu->close();
}

TEST_F(MemoViewTest, NonAsciiTypingStoresUtf8AndForeignBytesSurviveCopyAndPaste)
{
    // The two ways text arrives, a key press and an input method's commit, must store the same
    // form: each character becomes two UTF-8 bytes, C3 A9 and then C3 A0.
    typeText("\u00e9");
    QInputMethodEvent commit;
    commit.setCommitString(QString::fromUtf8("\u00e0"));
    QApplication::sendEvent(&view, &commit);
    EXPECT_EQ(memo().ActiveLines().Get(0), "\xC3\xA9\xC3\xA0");

    // A byte that is no UTF-8 stays that byte from one editor to another; other programs get
    // the character it is shown as.
    memo().Lines().Assign({"caf\xE9", "x"});
    memo().RefreshCursor();
    memo().MoveCaret(0, 0, false);
    QTest::keyClick(&view, Qt::Key_End, Qt::ShiftModifier);
    QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "caf\u00e9");

    MemoView other;
    other.show();
    other.setFocus();
    other.PasteFromClipboard();
    // The single byte E9 arrives. Pasting the clipboard's plain text would have given C3 A9
    // instead.
    EXPECT_EQ(other.Memo().ActiveLines().Get(0), "caf\xE9");
    EXPECT_TRUE(other.CanPaste());

    // Text from another program is inserted as UTF-8, its line ends in the editor's form.
    QGuiApplication::clipboard()->setText(QString::fromUtf8("na\u00efve\nend"));
    other.Memo().Lines().Assign({""});
    other.Memo().RefreshCursor();
    other.PasteFromClipboard();
    EXPECT_EQ(other.Memo().ActiveLines().Get(0), "na\xC3\xAFve");
    EXPECT_EQ(other.Memo().ActiveLines().Get(1), "end");

    // Copying two lines gives other programs Linux line ends.
    memo().SelectAll();
    memo().CopyToClipboard();
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "caf\u00e9\nx");
    QGuiApplication::clipboard()->clear();
    EXPECT_FALSE(other.CanPaste());
}

TEST_F(MemoViewTest, DragBelowTheWidgetAutoScrollsAndTheWheelMovesFourRows)
{
    load(300);
    ASSERT_TRUE(view.VerticalBar()->isVisible());
    EXPECT_EQ(memo().TopLine(), 0);

    wheel(-120);
    // One notch moves four rows, and the bar has to follow the text.
    EXPECT_EQ(memo().TopLine(), 4);
    EXPECT_EQ(view.VerticalBar()->value(), 4);
    wheel(120);
    EXPECT_EQ(memo().TopLine(), 0);
    // The half notch is kept and not rounded: -60 moves nothing, and the second -60 completes -120
    // and moves four rows.
    wheel(-60);
    EXPECT_EQ(memo().TopLine(), 0) << "half a notch";
    wheel(-60);
    EXPECT_EQ(memo().TopLine(), 4) << "two halves make a notch";
    wheel(120);

    const QPoint start = cellCenter(2, 0);
    sendMouse(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    sendMouse(QEvent::MouseMove, start + QPoint(3, 0), Qt::NoButton, Qt::LeftButton);
    // The mouse stops 20 pixels below the widget and no more moves are sent, so the view has to
    // keep scrolling by itself while qWaitFor runs the event loop.
    sendMouse(QEvent::MouseMove, QPoint(start.x(), view.height() + 20), Qt::NoButton,
              Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return memo().TopLine() > 0; }, 10000));
    sendMouse(QEvent::MouseButtonRelease, QPoint(start.x(), view.height() + 20),
              Qt::LeftButton, Qt::NoButton);
    EXPECT_GT(memo().TopLine(), 0) << "the view followed the mouse down";
    // The caret is beyond the last row of the first screenful, so the selection grew along with
    // the scrolling.
    EXPECT_GT(memo().CurY(), memo().GetVisibleExtent(1) - 1);
    EXPECT_TRUE(memo().HasSelection());

    // The bar's page step moves by the visible rows; the text follows the bar.
    const int top = memo().TopLine();
    // A full page step needs at least a page of text left below; 300 lines leave that room when
    // the wait ends soon after scrolling starts.
    view.VerticalBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(memo().TopLine(), top + memo().VisibleRows());
    EXPECT_EQ(view.VerticalBar()->value(), memo().TopLine());
}

TEST_F(MemoViewTest, TheWidgetClaimsTabAndEnterButNotTabWithoutWantTab)
{
    // Qt sends ShortcutOverride before it matches shortcuts. A widget that accepts it receives the
    // key as an ordinary press.
    QKeyEvent enter(QEvent::ShortcutOverride, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(&view, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QKeyEvent tab(QEvent::ShortcutOverride, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(&view, &tab);
    EXPECT_TRUE(tab.isAccepted());
    QTest::keyClick(&view, Qt::Key_Tab);
    EXPECT_TRUE(view.hasFocus()) << "Tab stayed in the editor";
    EXPECT_EQ(memo().CurX(), 4);

    memo().Properties.WantTab = false;
    QKeyEvent tab2(QEvent::ShortcutOverride, Qt::Key_Tab, Qt::NoModifier);
    // A new event starts out accepted, so it is ignored first; being accepted afterwards could
    // then only come from the widget.
    tab2.ignore();
    QApplication::sendEvent(&view, &tab2);
    EXPECT_FALSE(tab2.isAccepted());
}

TEST_F(MemoViewTest, AnActionWithTheKeyTakesItBeforeTheEditor)
{
    QWidget window;
    auto *inner = new MemoView(&window);
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(inner);
    window.resize(400, 300);
    window.show();
    window.activateWindow();
    inner->setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    TActionList list;
    // Declared after the window and the list it joins, so it is destroyed before either of them.
    ActionListBinding binding(list, window);
    int copies = 0;
    list.Add({.Name = "ActionEditCopy", .ShortCut = "Ctrl+C"}).OnExecute = [&](TAction &) {
        ++copies;
    };
    int keys = 0;
    inner->Memo().OnKeyDown = [&](int &, int) { ++keys; };
    inner->Memo().Lines().Assign({"abc"});
    inner->Memo().SelectAll();
    // The key goes through Qt's shortcut handling first, where the action matches it, so OnKeyDown
    // is not called.
    QTest::keyClick(inner, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(copies, 1);
    EXPECT_EQ(keys, 0) << "the editor saw no key";
    // The editor's own copy would have put its byte format on the clipboard. SetUp cleared the
    // clipboard, so finding the format here would mean that the editor copied after all.
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    EXPECT_TRUE(!data || !data->hasFormat(MemoView::kBytesMimeType));
    QTest::keyClick(inner, Qt::Key_Right);
    EXPECT_EQ(keys, 1) << "keys no action carries reach the editor";
}

// Whether any pixel inside the cell has the colour.
bool cellHas(const QImage &image, const QRect &cell, QColor color)
{
    // QRect's bottom() and right() are the last pixels inside, hence the <=. rgb() leaves alpha
    // out, and the match must be exact, so blended glyph edges do not count. Cell coordinates are
    // used as image pixels, which holds at a device pixel ratio of 1.
    for (int y = cell.top(); y <= cell.bottom(); ++y) {
        for (int x = cell.left(); x <= cell.right(); ++x) {
            if (image.pixelColor(x, y).rgb() == color.rgb())
                return true;
        }
    }
    return false;
}

TEST_F(MemoViewTest, GrabShowsKeywordSelectionAndBreakpointColours)
{
    memo().SetSyntaxStyles(&styler);
    memo().Lines().Assign({"int x;", "y = 2;", "z = 3;"});
    memo().SetBreakpointLine(2, true);
    memo().RefreshCursor();
    memo().MoveCaret(5, 0, false);
    memo().SetSelStart(memo().PosToCharIndex(0, 1));
    memo().SetSelLength(3);
    view.repaint();
    const QImage image = view.grab().toImage();
    // The line is passed as a row and the column unshifted, which fits here because nothing is
    // scrolled or folded.
    const auto cellRect = [&](int column, int line) {
        const Rect cell = memo().CellRect(column, line);
        return QRect(cell.left, cell.top, cell.Width(), cell.Height());
    };
    EXPECT_TRUE(cellHas(image, cellRect(1, 0), toQColor(colors::green))) << "keyword \"int\"";
    EXPECT_FALSE(cellHas(image, cellRect(4, 0), toQColor(colors::green)));
    EXPECT_EQ(image.pixelColor(cellRect(1, 1).center()).rgb(), toQColor(colors::navy).rgb())
        << "selection background on the selected blank";
    EXPECT_EQ(image.pixelColor(cellRect(3, 1).center()).rgb(), toQColor(colors::white).rgb())
        << "unselected blank";
    const QRect breakpoint = cellRect(10, 2);
    EXPECT_EQ(image.pixelColor(breakpoint.center()).rgb(), toQColor(colors::red).rgb());
    EXPECT_EQ(image.pixelColor(cellRect(10, 0).center()).rgb(), toQColor(colors::white).rgb());
}

// A bookmarked line shows the program's flag in the gutter; other lines show none.
TEST_F(MemoViewTest, ABookmarkedLineShowsTheFlagInTheGutter)
{
    ApplyMainEditorPreset(memo(), &styler);
    memo().Lines().Assign({"a", "b", "c"});
    memo().SetBookmark(4, 1);
    memo().RefreshCursor();
    view.repaint();
    const QImage image = view.grab().toImage();
    // Spans the gutter's full width from the widget's left edge, with the height of the line's
    // text cell. It treats line as row, so the view must not be scrolled.
    const auto gutterRow = [&](int line) {
        const Rect cell = memo().CellRect(0, line);
        return QRect(0, cell.top, memo().GutterWidth(), cell.Height());
    };
    const QColor flag = QColor::fromRgba(MemoView::kBookmarkFlagColor);
    EXPECT_TRUE(cellHas(image, gutterRow(1), flag));
    EXPECT_FALSE(cellHas(image, gutterRow(0), flag));
    EXPECT_FALSE(cellHas(image, gutterRow(2), flag));
}

// The border the core leaves around its text and the corner between the bars are painted, not
// left to whatever the window held before.
TEST_F(MemoViewTest, BorderAndBarCornerArePainted)
{
    // 200 lines of 300 characters overflow the view both ways, so both bars show and there is a
    // corner between them.
    std::vector<std::string> lines(200, std::string(300, 'x'));
    memo().Lines().Assign(lines);
    memo().RefreshCursor();
    settle();
    const QImage image = view.grab().toImage();
    const Rect text = memo().GetTextRect();
    const int extent = view.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &view);
    ASSERT_LT(text.right, view.width() - extent) << "the text leaves a border before the bar";
    ASSERT_LT(text.bottom, view.height() - extent);
    const QRgb back = toQColor(memo().Properties.BkColor, view.palette()).rgb();
    // right and bottom are the first pixels outside the text, so these two samples fall in the
    // border, which the asserts above prove to exist.
    EXPECT_EQ(image.pixelColor(text.right, text.top + 20).rgb(), back);
    EXPECT_EQ(image.pixelColor(text.left + 20, text.bottom).rgb(), back);
    EXPECT_EQ(image.pixelColor(view.width() - 2, view.height() - 2).rgb(),
              view.palette().window().color().rgb());
}

// Typing and scrolling paint only what they change and move what is drawn; the screen must
// still show what a full repaint draws (a row left stale would differ).
TEST_F(MemoViewTest, PartialPaintsShowWhatAFullRepaintShows)
{
    QGuiApplication::styleHints()->setCursorFlashTime(0); // no blink between the two pictures
    memo().SetSyntaxStyles(&styler);
    std::vector<std::string> lines;
    // Lines with k % 7 of 3 open a comment that the line two below closes, so 3 to 5 and 10 to 12
    // are comments and a row's colours can depend on rows above it. The others end in 0 to 89 y's,
    // so their lengths differ.
    for (int k = 0; k < 400; ++k) {
        lines.push_back(k % 7 == 3 ? "/* note " + std::to_string(k)
                        : k % 7 == 5 ? "   end */ int v" + std::to_string(k) + " = 0x1F;"
                                     : "x = f(a[" + std::to_string(k) + "]) + " +
                                           std::string(static_cast<std::size_t>(k % 90), 'y') + ";");
    }
    memo().Lines().Assign(lines);
    memo().RefreshCursor();
    memo().MoveCaret(0, 10, false);
    settle();
    // Compares what is on the screen, built up by partial paints, with grab(), which draws the
    // whole widget anew. settle runs first so that queued paints have reached the screen. Both
    // pictures get one pixel format so that == compares colours alone. A fatal assert leaves just
    // this lambda, and the later steps still run.
    const auto check = [&](const char *step) {
        settle();
        const QImage shown =
            view.screen()->grabWindow(view.winId()).toImage().convertToFormat(QImage::Format_RGB32);
        const QImage full = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(shown.size(), full.size()) << step;
        EXPECT_TRUE(shown == full) << step;
    };
    check("loaded");
    typeText("abc");
    check("typed");
    QTest::keyClick(&view, Qt::Key_Return);
    check("enter");
    typeText("/*");
    check("comment opened");
    wheel(-120);
    // The caret must still be in view here, or the check would not cover a caret drawn before the
    // scroll and moved along with the text.
    ASSERT_TRUE(view.CaretShown());
    check("wheel down, the caret moved with the text");
    wheel(-120);
    wheel(-120);
    check("wheel down");
    QTest::keyClick(&view, Qt::Key_PageDown);
    check("page down");
    QTest::keyClick(&view, Qt::Key_Down, Qt::ShiftModifier);
    check("selection");
    QTest::keyClick(&view, Qt::Key_End);
    // No events are processed between the keystrokes, so repaints they queue are left for the next
    // check to run.
    for (int k = 0; k < 120; ++k)
        typeText("z");
    check("typed past the right edge");
    view.VerticalBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    check("bar line step");
    view.VerticalBar()->setSliderPosition(view.VerticalBar()->value() + 7);
    check("thumb step");
    // Brings the view back from the far right of the long line, so this step covers sideways
    // movement as well.
    QTest::keyClick(&view, Qt::Key_Home);
    check("home");
    wheel(120);
    check("wheel up");
    QTest::keyClick(&view, Qt::Key_Backspace);
    check("backspace");
}

} // namespace
} // namespace qvx
