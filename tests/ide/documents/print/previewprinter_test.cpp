// The preview printer against a recording device: the status reports of a job, the pages a
// document keeps, the metrics without a printer, and page ranges printed once per copy.
#include <string>
#include <vector>

#include <QImage>

#include <gtest/gtest.h>

#include "ide/documents/previewprinter.h"
#include "tests/ide/documents/print/ink.h"
#include "tests/support/qtapp.h"

namespace qvx {
namespace {

// Records each job as the pages the printer reported printing into it, drawn on one image.
class RecordingDevice final : public TPrintDevice {
public:
    RecordingDevice(QSize size = {64, 64}) : m_image(size, QImage::Format_RGB32)
    {
        // QImage leaves its pixels uninitialised, and the ink test needs white paper.
        m_image.fill(Qt::white);
    }

    bool available = true;
    // Dots per inch across and down, page width and height in dots, then the offsets of the
    // printable area: 5100 by 6600 dots at 600 per inch are 8.5 by 11 inches.
    TDeviceMetrics metrics{600, 600, 5100, 6600, 25, 30};
    // From 0 to 0 stands for the whole document.
    int chosenFrom = 0;
    int chosenTo = 0;
    int chosenCopies = 1;
    std::vector<std::vector<int>> jobs;
    std::vector<std::string> titles;
    int newPages = 0;

    bool Available() const override { return available; }
    void SetOrientation(TPrinterOrientation) override {}
    TDeviceMetrics Metrics() const override { return metrics; }
    // Opens the page list of the new job before its pages are reported, since the fixture adds
    // them to the last list.
    bool BeginJob(const std::string &title) override
    {
        titles.push_back(title);
        jobs.emplace_back();
        return m_painter.begin(&m_image);
    }
    QPainter &Painter() override { return m_painter; }
    // Counts and nothing more: the image is not cleared, so the pages of a job are drawn on top of
    // one another.
    void NewPage() override { ++newPages; }
    // A painter that is still active refuses to begin again, so the next copy's job depends on
    // this.
    void EndJob() override { m_painter.end(); }
    const QImage &image() const { return m_image; }
    // Hands over the chosen numbers as they are and ignores the page count, which leaves fitting
    // the range to the document to the printer.
    bool ChooseRange(int, int &from, int &to, int &copies) override
    {
        from = chosenFrom;
        to = chosenTo;
        copies = chosenCopies;
        return true;
    }

private:
    // Declared before the painter so that the painter is destroyed first, while its image still
    // exists.
    QImage m_image;
    QPainter m_painter;
};

struct Report {
    std::string message;
    int page;
    TPrintStatus status;
    friend bool operator==(const Report &, const Report &) = default;
};

struct PrinterFixture {
    PrinterFixture()
    {
        test::testApplication();
        // The callback holds this fixture's address, so the fixture must stay where it was made.
        // Pages go into the device's list as they are reported, and the check for an empty list
        // keeps back() from being called without a job.
        printer.OnStatus = [this](const std::string &message, int page, TPrintStatus status) {
            reports.push_back({message, page, status});
            if (status == TPrintStatus::stPrinting && !device.jobs.empty())
                device.jobs.back().push_back(page);
        };
    }
    // A document of the pages, each with something drawn on it.
    void paginate(int pages)
    {
        printer.BeginDoc();
        for (int page = 1; page <= pages; ++page) {
            printer.Canvas().TextOut(10, 10, "page " + std::to_string(page));
            if (page < pages)
                printer.NewPage();
        }
        printer.EndDoc();
    }

    RecordingDevice device;
    TPreviewPrinter printer{&device};
    std::vector<Report> reports;
};

TEST(PreviewPrinter, AThreePageJobReportsPaginationThenPrinting)
{
    PrinterFixture f;
    f.printer.Title = "job";
    f.paginate(3);
    ASSERT_EQ(f.printer.PageCount(), 3);
    f.printer.Print();
    using S = TPrintStatus;
    // All pages are laid out before the first is printed. The two closing reports concern the
    // whole job and carry -1 for the page.
    const std::vector<Report> expected = {
        {"Paginating page 1", 1, S::stPaginating},
        {"Paginating page 2", 2, S::stPaginating},
        {"Paginating page 3", 3, S::stPaginating},
        {"Pagination Complete", -1, S::stPaginationFinished},
        {"Printing page 1", 1, S::stPrinting},
        {"Printing page 2", 2, S::stPrinting},
        {"Printing page 3", 3, S::stPrinting},
        {"Print Job Complete", -1, S::stPrintFinished},
    };
    EXPECT_EQ(f.reports, expected);
    EXPECT_EQ(f.device.titles, std::vector<std::string>{"job"});
    EXPECT_EQ(f.device.newPages, 2); // between pages only
}

TEST(PreviewPrinter, AnUndrawnLastPageIsDropped)
{
    PrinterFixture f;
    f.printer.BeginDoc();
    f.printer.Canvas().TextOut(0, 0, "x");
    // Begins a second page that nothing is drawn on; EndDoc drops it, leaving one.
    f.printer.NewPage();
    f.printer.EndDoc();
    EXPECT_EQ(f.printer.PageCount(), 1);
    EXPECT_FALSE(f.printer.Printing());

    // Starting again frees the old pages.
    f.paginate(2);
    EXPECT_EQ(f.printer.PageCount(), 2);
}

TEST(PreviewPrinter, PagesCarryTheCanvasStateFromPageToPage)
{
    PrinterFixture f;
    f.printer.BeginDoc();
    MemoCanvas &first = f.printer.Canvas();
    EXPECT_EQ(first.Font.Name, "Arial");
    // Worked in whole numbers: 10 * 600 + 36 is 6036, where 36 is half of 72 for rounding; divided
    // by 72 the height comes to -83.
    EXPECT_EQ(first.Font.Height, -(10 * 600 + 36) / 72); // 10 points at the printer's 600 dpi
    EXPECT_TRUE(first.BrushColor.isNone());
    first.Font.Name = "Courier New";
    first.BrushColor = colors::yellow;
    first.PenColor = colors::red;
    f.printer.NewPage();
    MemoCanvas &second = f.printer.Canvas();
    EXPECT_EQ(second.Font.Name, "Courier New");
    EXPECT_EQ(second.BrushColor, colors::yellow);
    EXPECT_EQ(second.PenColor, colors::red);
    f.printer.EndDoc();
}

TEST(PreviewPrinter, MetricsComeFromThePrinterElseALetterPageOnTheScreen)
{
    PrinterFixture f;
    f.paginate(1);
    EXPECT_EQ(f.printer.PixelsPerInchX(), 600);
    EXPECT_EQ(f.printer.PageWidth(), 5100);
    EXPECT_EQ(f.printer.PhysicalOffsetY(), 30);

    // A new document asks for the metrics again, so the change takes effect with the next
    // paginate.
    f.device.available = false;
    f.paginate(2);
    EXPECT_EQ(f.printer.PageCount(), 2);
    const int dpi = f.printer.PixelsPerInchY();
    EXPECT_GT(dpi, 0);
    // 17 / 2 stands for 8.5 inches in whole numbers: 96 dots per inch would give 816.
    EXPECT_EQ(f.printer.PageWidth(), dpi * 17 / 2);
    EXPECT_EQ(f.printer.PageHeight(), dpi * 11);
    EXPECT_EQ(f.printer.PhysicalOffsetX(), 0);
}

TEST(PreviewPrinter, TheChosenRangeIsPrintedOncePerCopyAsSeparateJobs)
{
    struct Case {
        const char *name;
        int from;
        int to;
        int copies;
        std::vector<std::vector<int>> jobs;
    };
    const Case cases[] = {
        {"pages 2 to 3, two copies", 2, 3, 2, {{2, 3}, {2, 3}}},
        {"all pages", 0, 0, 1, {{1, 2, 3, 4, 5}}},
        {"a range past the end", 4, 9, 1, {{4, 5}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PrinterFixture f;
        f.paginate(5);
        f.device.chosenFrom = c.from;
        f.device.chosenTo = c.to;
        f.device.chosenCopies = c.copies;
        EXPECT_TRUE(f.printer.PrintDialog());
        EXPECT_EQ(f.device.jobs, c.jobs);
    }
}

TEST(PreviewPrinter, PagesKeepTheirInchesWhenThePrinterChangedResolutionSinceLayout)
{
    // Laid out where 50 dots make an inch (no printer: the screen), printed where 100 do (a
    // PDF file chosen in the print dialog), with a printable area 10 dots in.
    test::testApplication();
    RecordingDevice device(QSize(850, 1100));
    device.metrics = {50, 50, 425, 550, 0, 0};
    TPreviewPrinter printer(&device);
    printer.BeginDoc();
    MemoCanvas &canvas = printer.Canvas();
    canvas.BrushColor = colors::black;
    canvas.FillRect({100, 150, 150, 250}); // 2 to 3 inches across, 3 to 5 down
    printer.EndDoc();

    device.metrics = {100, 100, 850, 1100, 10, 10};
    printer.Print();
    // The block scales by 100 / 50 and moves back by the 10-dot offset: left 100 becomes 200 - 10
    // = 190, top 150 becomes 290. The ends 150 and 250 become 290 and 490, and the last inked
    // pixels lie one before them, at 289 and 489.
    EXPECT_EQ(test::inkOf(device.image()), QRect(QPoint(190, 290), QPoint(289, 489)));
    EXPECT_EQ(printer.PixelsPerInchX(), 50) << "the preview keeps the layout's measure";
}

} // namespace
} // namespace qvx
