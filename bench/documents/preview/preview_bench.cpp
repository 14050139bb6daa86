// A generated C file printed with line numbers and syntax colours into a 200-page recorded job
// at 600 dpi, then shown page by page in the preview window (offscreen, 1280 x 1024): at "Fit
// To Page", at 200 % and in two-page mode. Each step goes to the next page and paints the page
// boxes at once. Peer in the same run: pdftoppm rendering the same job, printed to a PDF, at the
// resolution the page has on the screen, per page. Goal: each page on screen within about 30 ms.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include <QComboBox>
#include <QPrinter>
#include <QToolButton>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include "bench/editor/qtbenchmain.h"
#include "ide/documents/core/memo/editorfilememo.h"
#include "ide/documents/core/memo/memoeditor.h"
#include "ide/documents/frmpreview.h"
#include "ide/documents/previewprinter.h"
#include "ide/editor/core/cstyler.h"
#include "testing/textgen/textgen.h"

namespace {

using namespace qvx;

// Holds only for the margins, fonts and paper that job() prints with; changing one of them changes
// the page count.
constexpr int kLines = 11510; // 200 pages at 1-inch margins on Letter
constexpr int kDpi = 600;
// The peer renders only this many pages from the start of the job, and its time is divided by the
// same number.
constexpr int kPeerPages = 40;

// Filled by showPages() and read by cleanUp(). The key "fit" holds milliseconds a page and "fit
// dpi" the screen resolution of that mode; "200" and "two" work the same way.
std::map<std::string, double> &perPage()
{
    static std::map<std::string, double> table;
    return table;
}

void keepFastest(const std::string &name, double milliseconds)
{
    // try_emplace leaves an existing entry alone, so only a later time has to be compared: 12.0,
    // then 9.5, then 11.0 ends as 9.5.
    auto [at, fresh] = perPage().try_emplace(name, milliseconds);
    if (!fresh)
        at->second = std::min(at->second, milliseconds);
}

std::string pdfName()
{
    // The process id keeps two runs at the same time from writing one file. job(), peer() and
    // cleanUp() each call this and must get the same name.
    return (std::filesystem::temp_directory_path() /
            ("preview_bench_" + std::to_string(::getpid()) + ".pdf"))
        .string();
}

// Keeps the recorded job once the document has printed into it.
class Keep final : public TPrintJob {
public:
    // Ownership is shared because the print factory hands out a unique_ptr: when that wrapper is
    // destroyed, the recorded job lives on through the other holders.
    explicit Keep(std::shared_ptr<TPreviewPrinter> job) : m_job(std::move(job)) {}
    void SetTitle(const std::string &title) override { m_job->SetTitle(title); }
    void BeginDoc() override { m_job->BeginDoc(); }
    void NewPage() override { m_job->NewPage(); }
    MemoCanvas &Canvas() override { return m_job->Canvas(); }
    void EndDoc() override { m_job->EndDoc(); }
    int PageCount() const override { return m_job->PageCount(); }
    int PixelsPerInchX() const override { return m_job->PixelsPerInchX(); }
    int PixelsPerInchY() const override { return m_job->PixelsPerInchY(); }
    int PageWidth() const override { return m_job->PageWidth(); }
    int PageHeight() const override { return m_job->PageHeight(); }
    int PhysicalOffsetX() const override { return m_job->PhysicalOffsetX(); }
    int PhysicalOffsetY() const override { return m_job->PhysicalOffsetY(); }
    // Print and Preview are empty so that printing the document only records pages; job() calls
    // Print on the recorded job itself when it wants the PDF.
    void Print() override {}
    void Preview() override {}

private:
    std::shared_ptr<TPreviewPrinter> m_job;
};

// The first call records all the pages and writes the PDF, which is slow; later calls return the
// same job.
TPreviewPrinter &job()
{
    static std::shared_ptr<TPreviewPrinter> recorded = [] {
        QPrinter &printer = ApplicationPrinter();
        // Qt needs the format, file name and resolution before painting on the printer starts, so
        // they are set ahead of the recording and of Print().
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdfName()));
        printer.setResolution(kDpi);
        auto kept = std::make_shared<TPreviewPrinter>();
        textgen::Options options;
        options.seed = 200;
        options.lines = kLines;
        // The memo is given a pointer to option, which is built on styler. Declared in this order,
        // they are destroyed in reverse, so the memo goes first.
        CStyler styler;
        TStylerOption option{styler};
        TeditorFileMemo memo{TCompilerIdEvent{}};
        memo.AttachControls({&option}, nullptr);
        memo.SetText(textgen::generateC(options));
        memo.FileName = "generated.c";
        TPrintSettings settings;
        settings.LineNumbers = settings.SyntaxPrint = settings.PrintColors = true;
        settings.Left = settings.Right = settings.Top = settings.Bottom = 1.0f;
        // Must be in place before PrintText, so that the job it prints into is a wrapper around
        // kept.
        PrintJobFactory() = [kept] { return std::make_unique<Keep>(kept); };
        memo.PrintText(settings, false);
        kept->Print(); // the peer's PDF
        return kept;
    }();
    return *recorded;
}

// Every page once, each painted before the next.
void showPages(benchmark::State &state, const std::string &name, TZoomItem item, bool twoPages)
{
    // Fetched before the timed loop, so recording the job is not part of the measured time.
    TPreviewPrinter &printer = job();
    TPreviewForm form(printer);
    form.resize(1280, 1024);
    form.show();
    QCoreApplication::processEvents(); // exposed, so that a repaint reaches the screen
    if (twoPages)
        form.TwoPagesButton().click();
    else
        form.ZoomList().setCurrentIndex(static_cast<int>(item));
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (int page = 0; page < printer.PageCount(); ++page) {
            form.GoToPage(page);
            // repaint() paints before it returns, while update() would only queue a paint and let
            // several page steps merge into one.
            form.FirstBox().repaint();
            if (twoPages)
                form.SecondBox().repaint();
        }
        const std::chrono::duration<double, std::milli> took =
            std::chrono::steady_clock::now() - start;
        // The time is per step: 200 steps in 4000 ms give 20 ms. In two-page mode a step still
        // advances one page but paints both boxes, so it covers more drawing.
        keepFastest(name, took.count() / printer.PageCount());
    }
    state.counters["pages"] = printer.PageCount();
    state.counters["screen_dpi"] = form.Zoom() * form.logicalDpiY();
    // Zoom is a factor on the logical resolution: 2.0 at 96 dpi gives 192. cleanUp() passes this
    // to peer(), so that pdftoppm renders at the same scale.
    perPage()[name + " dpi"] = form.Zoom() * form.logicalDpiY();
}

void BM_FitToPage(benchmark::State &state)
{
    showPages(state, "fit", TZoomItem::FitToPage, false);
}
BENCHMARK(BM_FitToPage)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Zoom200(benchmark::State &state)
{
    showPages(state, "200", TZoomItem::Zoom200, false);
}
BENCHMARK(BM_Zoom200)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_TwoPages(benchmark::State &state)
{
    showPages(state, "two", TZoomItem::FitToPage, true);
}
BENCHMARK(BM_TwoPages)->Unit(benchmark::kMillisecond)->Iterations(3);

// pdftoppm on the first pages of the printed job at a resolution; milliseconds a page.
double peer(double dpi)
{
    const std::string out = (std::filesystem::temp_directory_path() /
                             ("preview_bench_ppm_" + std::to_string(::getpid())))
                                .string();
    // Adding 0.5 before the cast rounds to the nearest whole number: 191.6 becomes 192.
    const std::string command = "pdftoppm -r " + std::to_string(static_cast<int>(dpi + 0.5)) +
                                " -f 1 -l " + std::to_string(kPeerPages) + " '" + pdfName() +
                                "' '" + out + "' >/dev/null 2>&1";
    const auto start = std::chrono::steady_clock::now();
    const int status = std::system(command.c_str());
    // Taken before the files are removed, so the deletions do not count; starting the process and
    // writing the images do.
    const std::chrono::duration<double, std::milli> took =
        std::chrono::steady_clock::now() - start;
    // pdftoppm pads the page number to the width of the document's last page, so page 7 of 200 is
    // "-007.ppm". Trying three widths covers other page counts, and names that do not exist are
    // ignored.
    for (int page = 1; page <= kPeerPages; ++page)
        for (const char *format : {"%s-%02d.ppm", "%s-%03d.ppm", "%s-%d.ppm"}) {
            char name[512];
            std::snprintf(name, sizeof name, format, out.c_str(), page);
            std::error_code ignored;
            std::filesystem::remove(name, ignored);
        }
    // A negative result marks a failed run, including a missing pdftoppm; cleanUp() then prints
    // "not run".
    return status == 0 ? took.count() / kPeerPages : -1.0;
}

void cleanUp()
{
    std::printf("\nSummary (fastest run; a page on screen within about 30 ms)\n");
    const struct {
        const char *key;
        const char *label;
    } rows[] = {{"fit", "Fit To Page"}, {"200", "200%"}, {"two", "two pages"}};
    for (const auto &row : rows) {
        const auto at = perPage().find(row.key);
        // A mode left out by a benchmark filter has no entry and gets no summary row.
        if (at == perPage().end())
            continue;
        const double dpi = perPage()[std::string(row.key) + " dpi"];
        const double theirs = peer(dpi);
        char peerText[32] = "not run";
        if (theirs >= 0)
            std::snprintf(peerText, sizeof peerText, "%.2f ms", theirs);
        std::printf("  %-12s ours %6.2f ms a page at %.0f dpi, pdftoppm %s: %s\n", row.label,
                    at->second, dpi, peerText,
                    at->second <= 30.0 ? "[within 30 ms]" : "[OVER 30 ms]");
    }
    // The PDF goes last because every peer() call above reads it. The error code keeps a missing
    // file from throwing.
    std::error_code ignored;
    std::filesystem::remove(pdfName(), ignored);
}

} // namespace

int main(int argc, char **argv)
{
    // The BENCHMARK macros have already registered the rows, so the registration callback is
    // empty.
    return bench::runWithQt(argc, argv, [] {}, cleanUp);
}
