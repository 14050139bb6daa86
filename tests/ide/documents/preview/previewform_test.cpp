// The preview window on recorded jobs of one and three pages: where it opens, the page and
// zoom labels, the zoom and hand tools, one and two pages, navigation, the go-to dialog, the
// hint line and what the page boxes paint.
#include <memory>
#include <string>

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusTipEvent>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include "ide/documents/frmpreview.h"
#include "ide/documents/previewprinter.h"
#include "tests/support/qtapp.h"
#include "ui/scripteddialogs.h"

namespace qvx {
namespace {

// No printer: pages are Letter at the screen's resolution.
class NoPrinter final : public TPrintDevice {
public:
    bool Available() const override { return false; }
    void SetOrientation(TPrinterOrientation) override {}
    TDeviceMetrics Metrics() const override { return ScreenLetterMetrics(); }
    bool BeginJob(const std::string &) override { return false; }
    QPainter &Painter() override { return m_painter; }
    void NewPage() override {}
    void EndJob() override {}
    bool ChooseRange(int, int &, int &, int &) override { return false; }

private:
    QPainter m_painter;
};

// A job of `pages` pages, each a black block at its top left with its number beside it.
std::unique_ptr<TPreviewPrinter> recordedJob(NoPrinter &device, int pages)
{
    test::testApplication();
    auto printer = std::make_unique<TPreviewPrinter>(&device);
    printer->BeginDoc();
    for (int page = 1; page <= pages; ++page) {
        // The canvas is asked for again on each round, because NewPage has moved the printer on to
        // another page since the last one.
        MemoCanvas &canvas = printer->Canvas();
        canvas.BrushColor = colors::black;
        // The block takes the upper left quarter. It makes a painted page differ from an empty one
        // for blank(), and it leaves the lower half white where the grid test looks for its line.
        canvas.FillRect({0, 0, printer->PageWidth() / 2, printer->PageHeight() / 2});
        canvas.TextOut(printer->PageWidth() / 2 + 10, 10, "page " + std::to_string(page));
        // NewPage runs between pages, twice for three pages, so the job does not end on an undrawn
        // page.
        if (page < pages)
            printer->NewPage();
    }
    printer->EndDoc();
    return printer;
}

struct Preview {
    explicit Preview(int pages, TZoomOption option = TZoomOption::zoFitToPage)
        : printer(recordedJob(device, pages))
    {
        // Set before the form is made, since the form takes its opening zoom from the printer.
        printer->ZoomOption = option;
        form = std::make_unique<TPreviewForm>(*printer);
        form->resize(1000, 800);
        form->show();
    }
    std::string text(QLabel &label) const { return label.text().toStdString(); }
    std::string zoomItem() const { return form->ZoomList().currentText().toStdString(); }
    void click(QWidget &widget, Qt::MouseButton button, QPoint at)
    {
        QTest::mouseClick(&widget, button, {}, at);
    }

    // The order matters: members are built from the top down, the printer from the device and then
    // the form from the printer. They are destroyed the other way round, so the form goes while
    // both are still there.
    NoPrinter device;
    std::unique_ptr<TPreviewPrinter> printer;
    std::unique_ptr<TPreviewForm> form;
};

// Grabs what the box paints and stops at the first pixel that is not white. The conversion to
// RGB32 gives opaque pixels that compare directly with qRgb values.
bool blank(QWidget &box)
{
    const QImage image = box.grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                return false;
    return true;
}

TEST(PreviewForm, OpensOnTheFirstPageFittingThePage)
{
    Preview preview(3);
    TPreviewForm &form = *preview.form;
    EXPECT_EQ(preview.zoomItem(), "Fit To Page");
    EXPECT_EQ(preview.text(form.PageLabel()), "Page 1 of 3");
    EXPECT_TRUE(form.FitToPageButton().isChecked());
    EXPECT_FALSE(form.FitToWidthButton().isChecked());
    EXPECT_TRUE(form.OnePageButton().isChecked());
    EXPECT_TRUE(form.ZoomToolButton().isChecked());
    EXPECT_EQ(form.FirstBox().cursor().shape(), Qt::BitmapCursor); // the zoom cursor
    EXPECT_EQ(form.windowTitle().toStdString(), "Preview Form");
    // The page fills the scroll box's height less 10 pixels above and below.
    EXPECT_EQ(form.FirstBox().height(), form.PageArea().viewport()->height() - 20);
    // Page indexes count from 0, while the label counts from 1.
    EXPECT_EQ(form.FirstBox().PageIndex(), 0);
    EXPECT_FALSE(form.SecondBox().isVisible());
}

// A left click multiplies the zoom by 1.5 and a right click divides by it: 100% goes to 150%, then
// 225%, and back to 150%.
TEST(PreviewForm, ZoomToolClicksMultiplyAndDivideByAHalf)
{
    Preview preview(3);
    TPreviewForm &form = *preview.form;
    // The rows of the list follow the order of TZoomItem, so the enum value cast to int picks the
    // row, and the form reacts as if the user had chosen it.
    form.ZoomList().setCurrentIndex(static_cast<int>(TZoomItem::Zoom100));
    EXPECT_EQ(preview.text(form.ZoomLabel()), "100%");
    preview.click(form.FirstBox(), Qt::LeftButton, {20, 20});
    preview.click(form.FirstBox(), Qt::LeftButton, {20, 20});
    EXPECT_EQ(preview.text(form.ZoomLabel()), "225%");
    EXPECT_EQ(preview.zoomItem(), "Custom");
    EXPECT_FALSE(form.FitToPageButton().isChecked());
    preview.click(form.FirstBox(), Qt::RightButton, {20, 20});
    EXPECT_EQ(preview.text(form.ZoomLabel()), "150%");
}

TEST(PreviewForm, AZoomClickBringsTheClickedPointToTheMiddle)
{
    Preview preview(1);
    TPreviewForm &form = *preview.form;
    form.ZoomList().setCurrentIndex(static_cast<int>(TZoomItem::Zoom200));
    TPreviewPageBox &box = form.FirstBox();
    // A point three quarters of the way across and down has a quarter of the page beyond it, which
    // leaves the scroll bars room to bring it to the middle.
    const QPoint corner(box.width() * 3 / 4, box.height() * 3 / 4);
    // This click takes the box from 200% to 300%, so the same point of the page is worked out
    // again below from the new width and height.
    preview.click(box, Qt::LeftButton, corner);
    // Where that point of the page now lies, seen from the scroll box.
    const QPoint seen = box.mapTo(form.PageArea().viewport(),
                                  QPoint(box.width() * 3 / 4, box.height() * 3 / 4));
    const QSize client = form.PageArea().viewport()->size();
    EXPECT_NEAR(seen.x(), client.width() / 2, 2);
    EXPECT_NEAR(seen.y(), client.height() / 2, 2);
}

TEST(PreviewForm, TwoPagesSideBySideUntilTheLastPage)
{
    Preview preview(3);
    TPreviewForm &form = *preview.form;
    // Starts from 50% so that the change to Fit To Page by the two-pages button can be seen.
    form.ZoomList().setCurrentIndex(static_cast<int>(TZoomItem::Zoom50));
    form.TwoPagesButton().click();
    EXPECT_EQ(preview.zoomItem(), "Fit To Page");
    EXPECT_TRUE(form.SecondBox().isVisible());
    EXPECT_EQ(form.FirstBox().PageIndex(), 0);
    EXPECT_EQ(form.SecondBox().PageIndex(), 1);
    EXPECT_EQ(form.SecondBox().x(), form.FirstBox().x() + form.FirstBox().width() + 20);
    EXPECT_FALSE(blank(form.SecondBox()));

    form.LastButton().click();
    EXPECT_EQ(preview.text(form.PageLabel()), "Page 3 of 3");
    EXPECT_FALSE(form.NextButton().isEnabled());
    EXPECT_EQ(form.FirstBox().PageIndex(), 2);
    // Index -1 stands for no page. The last page takes the first box and has no neighbour, so the
    // second box stays in place and paints plain white.
    EXPECT_EQ(form.SecondBox().PageIndex(), -1);
    EXPECT_FALSE(blank(form.FirstBox()));
    EXPECT_TRUE(blank(form.SecondBox()));

    // Any zoom but a whole page goes back to one page.
    form.FitToWidthButton().click();
    EXPECT_TRUE(form.OnePageButton().isChecked());
    EXPECT_FALSE(form.SecondBox().isVisible());
}

TEST(PreviewForm, OpensWithTheZoomOptionOfThePrinter)
{
    Preview width(3, TZoomOption::zoFitToWidth);
    EXPECT_EQ(width.zoomItem(), "Fit To Width");
    EXPECT_TRUE(width.form->FitToWidthButton().isChecked());
    // Two pages is not a row of the zoom list: the list says Fit To Page, and the two-pages button
    // and the second box tell the difference.
    Preview two(3, TZoomOption::zoTwoPages);
    EXPECT_EQ(two.zoomItem(), "Fit To Page");
    EXPECT_TRUE(two.form->TwoPagesButton().isChecked());
    EXPECT_TRUE(two.form->SecondBox().isVisible());
}

// One place in a job and the buttons expected there. next stands for Next, NextPage and Last, prev
// for Prev, Prior and First; goToButton depends on the job having more than one page, not on the
// place in it.
struct ButtonRow {
    // Becomes part of the test's name, so it has to be unique and made of letters, digits or
    // underscores.
    const char *name;
    int pages;
    int goTo; // page index; -1: the page count - 1
    bool next;
    bool prev;
    bool goToButton;
    const char *label;
};

const ButtonRow kButtonRows[] = {
    {"OnePage", 1, 0, false, false, false, "Page 1 of 1"},
    {"FirstOfThree", 3, 0, true, false, true, "Page 1 of 3"},
    {"MiddleOfThree", 3, 1, true, true, true, "Page 2 of 3"},
    {"LastOfThree", 3, -1, false, true, true, "Page 3 of 3"},
};

class PreviewButtons : public ::testing::TestWithParam<ButtonRow> {};

TEST_P(PreviewButtons, FollowThePlaceInTheJob)
{
    const ButtonRow &row = GetParam();
    Preview preview(row.pages);
    TPreviewForm &form = *preview.form;
    if (row.goTo < 0)
        form.LastButton().click();
    else
        for (int k = 0; k < row.goTo; ++k)
            form.NextButton().click();
    EXPECT_EQ(preview.text(form.PageLabel()), row.label);
    EXPECT_EQ(form.NextButton().isEnabled(), row.next);
    EXPECT_EQ(form.NextPageButton().isEnabled(), row.next);
    EXPECT_EQ(form.LastButton().isEnabled(), row.next);
    EXPECT_EQ(form.PrevButton().isEnabled(), row.prev);
    EXPECT_EQ(form.PriorButton().isEnabled(), row.prev);
    EXPECT_EQ(form.FirstButton().isEnabled(), row.prev);
    EXPECT_EQ(form.GoToButton().isEnabled(), row.goToButton);
}

INSTANTIATE_TEST_SUITE_P(Rows, PreviewButtons, ::testing::ValuesIn(kButtonRows),
                         [](const auto &row) { return std::string(row.param.name); });

TEST(PreviewForm, GoToPageTakesANumberWithinTheJob)
{
    ScriptedDialogs answers{[](const std::string &failure) { ADD_FAILURE() << failure; }};
    // Stays installed until the test ends; being made before the form, it also outlasts it.
    ScopedDialogs installed{answers};
    Preview preview(3);
    TPreviewForm &form = *preview.form;
    // The answers are used in this order, one for each click on the go-to button. The page index
    // goes to 2, stays 2 on abc, then 0, then 2 for 99, and stays 2 on the cancelled prompt, which
    // nullopt stands for.
    answers.expectPrompt("Go to Page Number", std::string("3"))
        .expectPrompt("Go to Page Number", std::string("abc"))
        .expectPrompt("Go to Page Number", std::string("1"))
        .expectPrompt("Go to Page Number", std::string("99"))
        .expectPrompt("Go to Page Number", std::nullopt);
    form.GoToButton().click();
    EXPECT_EQ(preview.text(form.PageLabel()), "Page 3 of 3");
    EXPECT_FALSE(form.NextButton().isEnabled());
    form.GoToButton().click(); // not a number: nothing
    EXPECT_EQ(form.CurrentPage(), 2);
    form.GoToButton().click();
    EXPECT_EQ(form.CurrentPage(), 0);
    EXPECT_FALSE(form.PrevButton().isEnabled());
    form.GoToButton().click(); // past the end: the last page
    EXPECT_EQ(form.CurrentPage(), 2);
    form.GoToButton().click(); // cancelled
    EXPECT_EQ(form.CurrentPage(), 2);
    // Stops here on a wrong count, as the next line reads the second entry.
    ASSERT_EQ(answers.shown().size(), 5u);
    EXPECT_EQ(answers.shown()[1].initialText, "3"); // starts at the current page
    answers.verify();
}

TEST(PreviewForm, TheHandToolDragsThePage)
{
    Preview preview(1);
    TPreviewForm &form = *preview.form;
    form.ZoomList().setCurrentIndex(static_cast<int>(TZoomItem::Zoom400));
    form.HandToolButton().click();
    EXPECT_EQ(form.FirstBox().cursor().shape(), Qt::PointingHandCursor);
    QScrollBar &across = *form.PageArea().horizontalScrollBar();
    QScrollBar &down = *form.PageArea().verticalScrollBar();
    across.setValue(100);
    down.setValue(100);
    TPreviewPageBox &box = form.FirstBox();
    // Positions are given in screen coordinates and turned into the box's own at the time of
    // sending, because panning moves the box under the pointer. Qt reports no button for a move;
    // the buttons held are passed separately.
    auto send = [&box](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        const QPointF local = box.mapFromGlobal(at);
        QMouseEvent event(type, local, at, type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          buttons, {});
        QApplication::sendEvent(&box, &event);
    };
    const QPoint start = box.mapToGlobal(QPoint(300, 300));
    send(QEvent::MouseButtonPress, start, Qt::LeftButton);
    // Dragging 50 left and 60 up pulls the page along, so the bars go from 100 to 150 and 160.
    send(QEvent::MouseMove, start - QPoint(50, 60), Qt::LeftButton);
    EXPECT_EQ(across.value(), 150);
    EXPECT_EQ(down.value(), 160);
    send(QEvent::MouseButtonRelease, start - QPoint(50, 60), Qt::NoButton);
    // Would bring the horizontal bar to 190 if the drag were still on.
    send(QEvent::MouseMove, start - QPoint(90, 90), Qt::NoButton);
    EXPECT_EQ(across.value(), 150); // released: no more panning
}

TEST(PreviewForm, TheHintLineShowsStatusTipsWhileOpen)
{
    Preview preview(1);
    TPreviewForm &form = *preview.form;
    QStatusTipEvent tip(QStringLiteral("Turns Grid On/Off"));
    // Sent to a button, as Qt does for the widget under the mouse; the form picks it up from
    // there.
    QApplication::sendEvent(&form.GridButton(), &tip);
    EXPECT_EQ(preview.text(form.HintLine()), "Turns Grid On/Off");
    form.hide();
    QStatusTipEvent later(QStringLiteral("elsewhere"));
    // The label keeps its old text because the form is hidden when this tip arrives.
    QApplication::sendEvent(&form.GridButton(), &later);
    EXPECT_EQ(preview.text(form.HintLine()), "Turns Grid On/Off");
}

TEST(PreviewForm, TheGridDrawsSilverInchLines)
{
    Preview preview(1);
    TPreviewForm &form = *preview.form;
    form.ZoomList().setCurrentIndex(static_cast<int>(TZoomItem::Zoom100));
    // Grabs the box anew on each call, so it can be asked before and after the grid goes on. The
    // width is multiplied before the division to keep whole pixels: a box 816 wide, with 96 dots
    // to the inch on a page of 816, gives 96.
    const auto silverAt = [&form] {
        const QImage image = form.FirstBox().grab().toImage();
        // One inch right of the left edge, in the lower (unfilled) half of the page.
        const int inch = form.FirstBox().width() * form.Printer().PixelsPerInchX() /
                         form.Printer().PageWidth();
        return image.pixel(inch, form.FirstBox().height() * 3 / 4) == qRgb(192, 192, 192);
    };
    EXPECT_FALSE(silverAt());
    form.GridButton().click();
    EXPECT_TRUE(silverAt());
}

TEST(PreviewForm, EscapeCloses)
{
    Preview preview(1);
    TPreviewForm &form = *preview.form;
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
}

} // namespace
} // namespace qvx
