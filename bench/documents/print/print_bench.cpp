// A generated 5,000-line C file printed with line numbers and syntax colours at 600 dpi:
// paginated and recorded into pages alone, and the whole job to a PDF. Peer in the same run:
// QTextDocument::print of the same text, plain, in the same font and margins, to a PDF.
// Goals: a few milliseconds per recorded page; the whole job within about twice the peer.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <QAbstractTextDocumentLayout>
#include <QPrinter>
#include <QTextDocument>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include "bench/editor/qtbenchmain.h"
#include "ide/documents/core/editorfilememo.h"
#include "ide/documents/core/memoeditor.h"
#include "ide/documents/previewprinter.h"
#include "ide/editor/core/cstyler.h"
#include "ide/editor/qpaintercanvas.h"
#include "testing/textgen/textgen.h"

namespace {

using namespace qvx;

constexpr int kLines = 5000;
constexpr int kDpi = 600;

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
    int pages = 0;
    PrintJobFactory() = [&pages] { return std::make_unique<RecordOnly>(pages); };
    for (auto _ : state)
        document.memo.PrintText(settings(), false);
    state.counters["pages"] = pages;
    state.counters["per_page_ms"] = benchmark::Counter(
        pages * 1e-3, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PaginateAndRecord)->Unit(benchmark::kMillisecond);

void BM_PrintToPdf(benchmark::State &state)
{
    pdfPrinter();
    Document document;
    PrintJobFactory() = [] { return std::make_unique<TPreviewPrinter>(); };
    for (auto _ : state)
        document.memo.PrintText(settings(), false);
}
BENCHMARK(BM_PrintToPdf)->Unit(benchmark::kMillisecond);

void BM_QTextDocumentPrint(benchmark::State &state)
{
    QPrinter &printer = pdfPrinter();
    const QString plain = QString::fromStdString(text());
    QFont font = qFontFor("Courier New", -13 * kDpi / kScreenPixelsPerInch);
    for (auto _ : state) {
        QTextDocument document;
        document.setDefaultFont(font);
        document.setDocumentMargin(0);
        document.setPlainText(plain);
        printer.setPageMargins(QMarginsF(1, 1, 1, 1), QPageLayout::Inch);
        document.print(&printer);
        benchmark::DoNotOptimize(document.pageCount());
    }
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Inch);
}
BENCHMARK(BM_QTextDocumentPrint)->Unit(benchmark::kMillisecond);

void cleanUp()
{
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
