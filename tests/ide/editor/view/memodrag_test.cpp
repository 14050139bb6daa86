// The editor widget's drag and drop offscreen: a drag started from the selection hands the
// launcher our three MIME types and changes nothing; drops built as Qt events move within the
// editor (two undo steps), copy with Ctrl, insert foreign text, and do nothing over the gutter
// or inside the dragged selection; desktop files load into the editor's own lines.
#include "ide/editor/memoview.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>
#include <QUrl>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "tests/support/qtapp.h"

namespace qvx {
namespace {

// Stands in for the real drag loop, which would block until the mouse button is released. It keeps
// what it was handed and reports IgnoreAction, as if nothing had taken the drop, so any change to
// the text would be the editor's own doing.
class RecordingLauncher final : public DragLauncher {
public:
    Qt::DropAction Launch(QWidget *source, std::unique_ptr<QMimeData> data,
                          Qt::DropActions allowed) override
    {
        sources.push_back(source);
        // The parameter hides the member of the same name, so the member needs this-> to be
        // assigned.
        this->allowed = allowed;
        last = std::move(data);
        return Qt::IgnoreAction;
    }
    std::vector<QWidget *> sources;
    Qt::DropActions allowed;
    std::unique_ptr<QMimeData> last;
};

// Columns 0 to 9 are digits, 10 to 14 "hello", 15 to 24 digits and 25 to 34 letters. The expected
// lines in the tests depend on this layout.
const char *const kText = "0123456789hello0123456789abcdefghij";

class MemoDragTest : public ::testing::Test {
protected:
    QApplication &application = test::testApplication();
    MemoView view;
    RecordingLauncher *launcher = nullptr;

    void SetUp() override
    {
        auto owned = std::make_unique<RecordingLauncher>();
        // The plain pointer is taken before ownership moves to the view. It is for looking only,
        // and stays good as long as the view keeps this launcher.
        launcher = owned.get();
        view.SetDragLauncher(std::move(owned));
        view.resize(640, 400);
        view.show();
        QCoreApplication::processEvents();
        memo().Lines().Assign({kText, "second line"});
        memo().RefreshCursor();
        memo().ClearUndo();
        memo().MoveCaret(10, 0, false);
        memo().MoveCaret(15, 0, true);
        QCoreApplication::processEvents();
    }
    MemoCore &memo() { return view.Memo(); }
    // Gives the pixel for a column and line of the text. CellRect counts from the visible corner,
    // so the line is first turned into a visible row through the folding and the scroll offsets
    // are taken off. One pixel in from the left edge stands for the caret position before the
    // character.
    QPoint cell(int column, int line)
    {
        const int top = memo().Folding().LineToVisible(memo().TopLine());
        const int row = memo().Folding().LineToVisible(line) - top;
        const Rect rect = memo().CellRect(column - memo().LeftCol(), row);
        return {rect.left + 1, (rect.top + rect.bottom) / 2};
    }
    std::unique_ptr<QMimeData> ownData()
    {
        return MimeFromPayload(DragPayload(memo().GetSelText(), view.DragIdentity()));
    }
    // Enter, move and drop at the point, as the drag loop delivers them; whether the drop
    // was accepted.
    bool dragAndDrop(const QMimeData &data, QPoint at,
                     Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
        QDragEnterEvent enter(at, actions, &data, Qt::LeftButton, modifiers);
        QApplication::sendEvent(&view, &enter);
        // A refused enter or move ends the sequence, as no drop would follow it. A false result
        // therefore means refusal at any of the three stages.
        if (!enter.isAccepted())
            return false;
        QDragMoveEvent move(at, actions, &data, Qt::LeftButton, modifiers);
        QApplication::sendEvent(&view, &move);
        if (!move.isAccepted())
            return false;
        // The button has been released by the time of a drop, hence NoButton here and LeftButton
        // in the two events before.
        QDropEvent drop(QPointF(at), actions, &data, Qt::NoButton, modifiers);
        QApplication::sendEvent(&view, &drop);
        return drop.isAccepted();
    }
    std::string line(int index) { return memo().ActiveLines().Get(index); }
    // Undoes until nothing is left and tells how many steps that took; the text is then back at
    // the state in which the undo list was last cleared.
    int undoAll()
    {
        int steps = 0;
        for (; memo().CanUndo(); ++steps)
            memo().Undo();
        return steps;
    }
};

TEST_F(MemoDragTest, ADragFromTheSelectionCarriesTextBytesAndIdentity)
{
    // The line holds 8 bytes, with E9 as a single one, and the selection from 0 to 8 covers them
    // all. The press at column 4 is therefore inside the selection, where it can begin a drag.
    memo().Lines().Assign({"a\xE9 hello", "x"});
    memo().MoveCaret(0, 0, false);
    memo().MoveCaret(8, 0, true);
    const QPoint down = cell(4, 0);
    QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, down);
    const QPoint far = down + QPoint(4 * memo().Cell().width, 0);
    QMouseEvent move(QEvent::MouseMove, far, view.mapToGlobal(far), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&view, &move);

    ASSERT_EQ(launcher->sources.size(), 1u);
    EXPECT_EQ(launcher->sources[0], &view);
    EXPECT_EQ(launcher->allowed, Qt::CopyAction | Qt::MoveAction);
    ASSERT_TRUE(launcher->last);
    const QMimeData &data = *launcher->last;
    // One character travels in two forms: the editor's own type keeps the raw byte E9, while the
    // plain text carries it as UTF-8, C3 A9.
    EXPECT_EQ(data.data(MemoView::kBytesMimeType).toStdString(), "a\xE9 hello");
    EXPECT_EQ(data.text().toStdString(), "a\xC3\xA9 hello") << "display characters for others";
    EXPECT_EQ(DecodeDragSource(data.data(kDragSourceMimeType)), view.DragIdentity());
    EXPECT_EQ(line(0), "a\xE9 hello") << "the source deletes nothing";
    EXPECT_FALSE(memo().DragPending());

    // The same data dropped on another editor is a copy there.
    MemoView other;
    other.resize(400, 200);
    other.Memo().Lines().Assign({"zz"});
    // The payload names view as its source. Offered to both editors, it is a copy for the other
    // one and a move for view itself.
    const std::optional<DragPayload> payload = PayloadFromMime(data);
    ASSERT_TRUE(payload);
    EXPECT_EQ(other.DropTarget().DragEnter(&*payload), DropEffect::Copy);
    EXPECT_EQ(view.DropTarget().DragEnter(&*payload), DropEffect::Move);
}

TEST_F(MemoDragTest, OwnDataMovesInTwoUndoStepsAndWithCtrlCopies)
{
    // Column 30 is the "f". Taking out the five characters of "hello" before it shifts the target
    // to 25, so the word lands between "abcde" and "fghij". Removing and inserting are separate
    // undo steps.
    ASSERT_TRUE(dragAndDrop(*ownData(), cell(30, 0)));
    EXPECT_EQ(line(0), "01234567890123456789abcdehellofghij");
    EXPECT_TRUE(memo().GetModified());
    EXPECT_EQ(undoAll(), 2);
    EXPECT_EQ(line(0), kText);

    // The selection is made again because ownData reads it. With Ctrl nothing is removed, so the
    // line grows to 40 characters and a single undo step brings it back.
    memo().MoveCaret(10, 0, false);
    memo().MoveCaret(15, 0, true);
    ASSERT_TRUE(dragAndDrop(*ownData(), cell(30, 0), Qt::ControlModifier));
    EXPECT_EQ(line(0), "0123456789hello0123456789abcdehellofghij");
    EXPECT_EQ(undoAll(), 1);
}

TEST_F(MemoDragTest, ForeignTextInsertsAtThePointLeavingTheSelectionUnselected)
{
    QMimeData foreign;
    foreign.setText("one\ntwo");
    ASSERT_TRUE(dragAndDrop(foreign, cell(3, 1)));
    EXPECT_EQ(line(0), kText);
    EXPECT_EQ(line(1), "secone");
    EXPECT_EQ(line(2), "twoond line");
    EXPECT_FALSE(memo().HasSelection());
    EXPECT_EQ(memo().CurY(), 2);
    EXPECT_EQ(memo().CurX(), 3);
}

TEST_F(MemoDragTest, OverTheGutterInsideTheSelectionOrReadOnlyNothingChanges)
{
    // Three refusals in turn: a point 3 pixels inside the gutter's right edge, column 12 within
    // the selected 10 to 14, and an ordinary place once the memo is read-only. The checks after
    // them cover all three, including that the selection survives.
    const QPoint gutter(memo().GutterWidth() - 3, cell(0, 0).y());
    EXPECT_FALSE(dragAndDrop(*ownData(), gutter));
    EXPECT_FALSE(dragAndDrop(*ownData(), cell(12, 0)));
    memo().SetReadOnly(true);
    QMimeData foreign;
    foreign.setText("x");
    EXPECT_FALSE(dragAndDrop(foreign, cell(3, 1)));
    EXPECT_EQ(line(0), kText);
    EXPECT_EQ(line(1), "second line");
    EXPECT_FALSE(memo().CanUndo());
    EXPECT_EQ(memo().GetSelText(), "hello");
}

TEST_F(MemoDragTest, ADroppedFileReplacesTheOwnLinesOnlyWhenFilesAreAccepted)
{
    // The process id in the name keeps test processes running side by side out of each other's
    // directory.
    const auto dir = std::filesystem::temp_directory_path() /
                     ("memodrag_" + std::to_string(QCoreApplication::applicationPid()));
    std::filesystem::create_directories(dir);
    const auto file = dir / "dropped.c";
    // The temporary stream is closed at the end of the statement, so the content is on disk before
    // the drop reads it. Binary mode keeps the line ends as written.
    std::ofstream(file, std::ios::binary) << "int a;\nint b;\n";
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(QString::fromStdString(file.string()))});
    files.setText(QString::fromStdString(file.string())); // as file managers add

    // With files not accepted the drop must be refused as a whole; the path that comes along as
    // text must not be inserted in its place.
    EXPECT_FALSE(dragAndDrop(files, cell(3, 1))) << "AcceptFiles is off";
    EXPECT_EQ(line(0), kText);

    memo().Properties.AcceptFiles = true;
    EXPECT_TRUE(dragAndDrop(files, cell(3, 1)));
    // The line end after "int b;" closes the second line and does not begin an empty third one.
    EXPECT_EQ(memo().Lines().Strings(), (std::vector<std::string>{"int a;", "int b;"}));
    std::filesystem::remove_all(dir);
}

// Both sides of a single colon must be plain decimal numbers that fit. The rejected samples cover
// a missing side, letters, characters left over, a minus sign, a third part and a number too long
// for 64 bits; the last check takes a pair through encoding and back.
TEST(DragSourceMime, OnlyTwoNumbersNameAnEditor)
{
    EXPECT_EQ(DecodeDragSource("12:3"), (DragSourceId{12, 3}));
    for (const char *bad : {"", "12", ":3", "12:", "a:3", "12:3x", "-1:3", "12:3:4",
                            "99999999999999999999999:1"})
        EXPECT_FALSE(DecodeDragSource(bad)) << bad;
    EXPECT_EQ(DecodeDragSource(EncodeDragSource({4321, 99})), (DragSourceId{4321, 99}));
}

} // namespace
} // namespace qvx
