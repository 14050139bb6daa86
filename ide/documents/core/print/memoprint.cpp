// Printing a text document: its lines (or the selected ones) are laid out on a temporary
// editor core that draws page by page on the print job's canvas; the window's editor and
// styler lend their font, tabs and colours.
#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "ide/documents/core/memo/editorfilememo.h"
#include "ide/documents/core/print/printjob.h"
#include "ide/editor/core/memopaint.h"
#include "ide/editor/core/memostyler.h"

namespace qvx {

TPrintJobFactory &PrintJobFactory()
{
    static TPrintJobFactory factory;
    return factory;
}

namespace {

// The temporary core is never shown: everything it asks of a view is answered with nothing.
class PrintHost final : public MemoHost {
public:
    void invalidateAll() override {}
    void invalidateRows(int, int) override {}
    void invalidateGutter() override {}
    void flushPaint() override {}
    void postCaretUpdate(bool) override {}
    void startTimer(MemoTimer, int) override {}
    void stopTimer(MemoTimer) override {}
    std::string clipboardText() const override { return {}; }
    void setClipboardText(const std::string &) override {}
    void setScrollBars(const ScrollBarState &, const ScrollBarState &) override {}
    int scrollBarExtent() const override { return 0; }
    void openUrl(const std::string &) override {}
    bool hasFocus() const override { return false; }
    void setCursorShape(MemoCursor) override {}
    void trace(const std::string &) override {}
    Point clientToScreen(Point point) const override { return point; }
    int clientWidth() const override { return 640; }
    int clientHeight() const override { return 480; }
};

// Page printing measures on the page canvas; the core's own cell only lays out a screen.
class PrintMetrics final : public FontMetrics {
public:
    explicit PrintMetrics(int height) : m_height(std::max(std::abs(height), 1)) {}
    TextExtent Extent(std::string_view text) const override
    {
        return {static_cast<int>(text.size()) * (m_height + 1) / 2, m_height};
    }
    bool FixedPitch() const override { return true; }

private:
    int m_height;
};

// The styler's vocabulary and colours, or, for black-and-white print, every colour the
// editor font's.
void copyStyler(const MemoStyler &from, MemoStyler &to, bool colors, Color fontColor)
{
    to.LineComment = from.LineComment;
    to.MultiCommentLeft = from.MultiCommentLeft;
    to.MultiCommentRight = from.MultiCommentRight;
    for (const auto &style : from.AllStyles()) {
        ElementStyle &copy = to.AllStyles().Add();
        copy.Assign(*style);
        if (!colors) {
            FontValue font = copy.Font();
            font.FontColor = fontColor;
            copy.SetFont(font);
        }
    }
    CharStyle comment = from.CommentStyle();
    if (!colors) {
        comment.TextColor = fontColor;
        CharStyle number = to.NumberStyle();
        number.TextColor = fontColor;
        to.SetNumberStyle(number);
    }
    to.SetCommentStyle(comment);
}

int inchesToPixels(float inches, int pixelsPerInch)
{
    return static_cast<int>(std::lround(static_cast<double>(inches) * pixelsPerInch));
}

} // namespace

void TeditorFileMemo::PrintText(const TPrintSettings &settings, bool preview)
{
    const TPrintJobFactory &factory = PrintJobFactory();
    if (!factory)
        throw std::runtime_error("No printer can be used");
    const std::unique_ptr<TPrintJob> job = factory();
    // The first page brings the printer's metrics.
    job->BeginDoc();
    MemoCore *editor = Editor ? &Editor->Memo() : nullptr;

    MemoFont font = editor ? editor->Font() : MemoFont{};
    // Font heights are given in screen pixels; the page measures in the printer's.
    font.Height = static_cast<int>(std::lround(static_cast<double>(font.Height) *
                                               job->PixelsPerInchY() / kScreenPixelsPerInch));
    const PrintMetrics metrics(font.Height);
    PrintHost host;
    MemoStyler styler;
    MemoCore core(host, metrics);
    MemoPainter painter(core, host);

    // A document shown without highlighting is printed without it too.
    const MemoStyler *source = m_source->SyntaxStyler();
    if (settings.SyntaxPrint && source) {
        copyStyler(*source, styler, settings.PrintColors, font.TextColor);
        core.SetSyntaxStyles(&styler);
    }
    if (editor) {
        core.Properties.keepTabs = editor->Properties.keepTabs;
        core.SetTabSize(editor->TabSize());
    }
    core.Properties.UrlAware = false;
    core.SetFont(font, metrics);

    const LineStore &lines = m_source->Lines();
    int first = 0;
    int last = lines.Count() - 1;
    if (settings.PrintSelection && ShownInEditor() && editor->HasSelection()) {
        first = std::min(editor->SelStart().y, editor->SelEnd().y);
        last = std::min(std::max(editor->SelStart().y, editor->SelEnd().y), last);
    }
    std::vector<std::string> printed;
    for (int line = first; line <= last; ++line)
        printed.emplace_back(lines.Line(line));
    core.Lines().Assign(printed);
    core.Properties.Gutter.LineNumberStart = first + 1;

    PrintOptions &options = core.Properties.Print;
    options.MarginLeft =
        std::max(inchesToPixels(settings.Left, job->PixelsPerInchX()), job->PhysicalOffsetX());
    options.MarginRight = inchesToPixels(settings.Right, job->PixelsPerInchX());
    options.MarginTop = inchesToPixels(settings.Top, job->PixelsPerInchY());
    options.MarginBottom = inchesToPixels(settings.Bottom, job->PixelsPerInchY());
    options.PageNr = true;
    options.Title = FileName;
    options.PrintLineNumbers = settings.LineNumbers;
    core.Properties.Gutter.NumberSuffix = ": ";

    const int width = job->PageWidth();
    const int height = job->PageHeight();
    const int pages = painter.GetPrintPageCount(job->Canvas(), width, height);
    for (int page = 1; page <= pages; ++page) {
        MemoCanvas &canvas = job->Canvas();
        canvas.BrushColor = colors::white;
        canvas.FillRect({0, 0, width, height});
        painter.PrintPage(canvas, width, page, height);
        if (page < pages)
            job->NewPage();
    }
    job->EndDoc();
    if (preview)
        job->Preview();
    else
        job->Print();
}

} // namespace qvx
