// A generated 5,000-line C file printed with line numbers and syntax colours at 600 dpi:
// paginated and recorded into pages alone, and the whole job to a PDF. Peer in the same run:
// QTextDocument::print of the same text, plain, in the same font and margins, to a PDF.
// Goals: a few milliseconds per recorded page; the whole job within about twice the peer.
// The summary at the end compares the fastest run of each, which a busy machine disturbs least.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include <QAbstractTextDocumentLayout>
#include <QPrinter>
#include <QTextDocument>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include "bench/editor/qtbenchmain.h"
#include "ide/documents/core/memo/editorfilememo.h"
#include "ide/documents/core/memo/memoeditor.h"
#include "ide/documents/previewprinter.h"
#include "ide/editor/core/cstyler.h"
#include "ide/editor/qpaintercanvas.h"
#include "testing/textgen/textgen.h"

namespace {

using namespace qvx;

constexpr int kLines = 5000;
constexpr int kDpi = 600;

// The fastest run of each benchmark, in milliseconds.
std::map<std::string, double> &fastest()
{
    static std::map<std::string, double> table;
    return table;
}

template <class Body>
void timed(benchmark::State &state, const std::string &name, Body &&body)
{
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        body();
        const std::chrono::duration<double, std::milli> took =
            std::chrono::steady_clock::now() - start;
        auto [at, fresh] = fastest().try_emplace(name, took.count());
        if (!fresh)
            at->second = std::min(at->second, took.count());
    }
}

int &recordedPages()
{
    static int pages = 0;
    return pages;
}

const std::string &text()
{
    static const std::string generated = [] {
        textgen::Options options;
        options.seed = 5000;
        options.lines = kLines;
        return textgen::generateC(options);
    }();
    return generated;
}

// PRINT_BENCH_PDF names a file to keep the printed PDF in, for a look at what was printed.
std::string pdfName()
{
    if (const char *kept = std::getenv("PRINT_BENCH_PDF"); kept && *kept)
        return kept;
    return (std::filesystem::temp_directory_path() /
            ("print_bench_" + std::to_string(::getpid()) + ".pdf"))
        .string();
}

QPrinter &pdfPrinter()
{
    QPrinter &printer = ApplicationPrinter();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdfName()));
    printer.setResolution(kDpi);
    return printer;
}

// A document with the C styler, as the main window gives it.
struct Document {
    CStyler styler;
    TStylerOption option{styler};
    TeditorFileMemo memo{TCompilerIdEvent{}};
    Document()
    {
        memo.AttachControls({&option}, nullptr);
        memo.SetText(text());
        memo.FileName = "generated.c";
    }
};

TPrintSettings settings()
{
    TPrintSettings chosen;
    chosen.LineNumbers = true;
    chosen.SyntaxPrint = true;
    chosen.PrintColors = true;
    chosen.Left = chosen.Right = chosen.Top = chosen.Bottom = 1.0f;
    return chosen;
}

// The job recorded, its printing left out.
class RecordOnly final : public TPrintJob {
public:
    explicit RecordOnly(int &pages) : m_pages(pages) {}
    ~RecordOnly() override { m_pages = m_job.PageCount(); }
    void SetTitle(const std::string &title) override { m_job.SetTitle(title); }
    void BeginDoc() override { m_job.BeginDoc(); }
    void NewPage() override { m_job.NewPage(); }
    MemoCanvas &Canvas() override { return m_job.Canvas(); }
    void EndDoc() override { m_job.EndDoc(); }
    int PageCount() const override { return m_job.PageCount(); }
    int PixelsPerInchX() const override { return m_job.PixelsPerInchX(); }
    int PixelsPerInchY() const override { return m_job.PixelsPerInchY(); }
    int PageWidth() const override { return m_job.PageWidth(); }
    int PageHeight() const override { return m_job.PageHeight(); }
    int PhysicalOffsetX() const override { return m_job.PhysicalOffsetX(); }
    int PhysicalOffsetY() const override { return m_job.PhysicalOffsetY(); }
    void Print() override {}
    void Preview() override {}

private:
    TPreviewPrinter m_job;
    int &m_pages;
};

void BM_PaginateAndRecord(benchmark::State &state)
{
    pdfPrinter();
    Document document;
    int &pages = recordedPages();
    PrintJobFactory() = [&pages] { return std::make_unique<RecordOnly>(pages); };
    timed(state, "record", [&] { document.memo.PrintText(settings(), false); });
    state.counters["pages"] = pages;
}
BENCHMARK(BM_PaginateAndRecord)->Unit(benchmark::kMillisecond);

void BM_PrintToPdf(benchmark::State &state)
{
    pdfPrinter();
    Document document;
    PrintJobFactory() = [] { return std::make_unique<TPreviewPrinter>(); };
    timed(state, "pdf", [&] { document.memo.PrintText(settings(), false); });
}
BENCHMARK(BM_PrintToPdf)->Unit(benchmark::kMillisecond);

void BM_QTextDocumentPrint(benchmark::State &state)
{
    QPrinter &printer = pdfPrinter();
    const QString plain = QString::fromStdString(text());
    QFont font = qFontFor("Courier New", -13 * kDpi / kScreenPixelsPerInch);
    timed(state, "peer", [&] {
        QTextDocument document;
        document.setDefaultFont(font);
        document.setDocumentMargin(0);
        document.setPlainText(plain);
        printer.setPageMargins(QMarginsF(1, 1, 1, 1), QPageLayout::Inch);
        document.print(&printer);
        benchmark::DoNotOptimize(document.pageCount());
    });
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Inch);
}
BENCHMARK(BM_QTextDocumentPrint)->Unit(benchmark::kMillisecond);

void printSummary()
{
    const auto figure = [](const char *name) {
        const auto at = fastest().find(name);
        return at == fastest().end() ? -1.0 : at->second;
    };
    const double record = figure("record");
    const double pdf = figure("pdf");
    const double peer = figure("peer");
    std::printf("\nSummary (fastest run of each; goals in brackets)\n");
    if (record >= 0 && recordedPages() > 0)
        std::printf("  paginate and record: %.1f ms for %d pages, %.3f ms a page [a few ms]\n",
                    record, recordedPages(), record / recordedPages());
    if (pdf >= 0 && peer > 0)
        std::printf("  whole job to a PDF: ours %.0f ms, QTextDocument::print %.0f ms: %.2fx %s\n",
                    pdf, peer, pdf / peer, pdf <= 2 * peer ? "[within 2x]" : "[OVER 2x]");
}

void cleanUp()
{
    printSummary();
    if (std::getenv("PRINT_BENCH_PDF"))
        return;
    std::error_code ignored;
    std::filesystem::remove(pdfName(), ignored);
}

} // namespace

int main(int argc, char **argv)
{
    return bench::runWithQt(argc, argv, [] {}, cleanUp);
}
