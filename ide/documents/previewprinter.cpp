/*
 * Lays out a print job as recorded drawing calls and replays them later on a printer or in the
 * preview. A job runs BeginDoc, then drawing through Canvas() with NewPage between pages, then
 * EndDoc; after that the pages can be printed or previewed. NewPage measures the page on the
 * device, or as a Letter page at screen resolution when no device is available, and PrintRange
 * scales the recorded pages from those metrics to the device's current ones.
 */
#include "ide/documents/previewprinter.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>

#include <cstdio>
#include <stdexcept>

#include "ide/documents/frmpreview.h"
#include "ui/hourglass.h"
#include "ui/qttext.h"

namespace qvx {

namespace {

int screenPixelsPerInch()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const int dpi = screen ? static_cast<int>(screen->logicalDotsPerInchY() + 0.5) : 0;
    return dpi > 0 ? dpi : kScreenPixelsPerInch;
}

double resolutionRatio(int to, int from)
{
    return to > 0 && from > 0 ? static_cast<double>(to) / from : 1.0;
}

std::string pageMessage(const char *format, int page)
{
    char text[48];
    std::snprintf(text, sizeof text, format, page);
    return text;
}

} // namespace

TDeviceMetrics ScreenLetterMetrics()
{
    TDeviceMetrics metrics;
    const int dpi = screenPixelsPerInch();
    metrics.PixelsPerInchX = dpi;
    metrics.PixelsPerInchY = dpi;
    // Letter paper is 8.5 by 11 inches. Multiplying by 17 before halving keeps the half inch in
    // whole-number arithmetic: 96 dpi gives 816 by 1056.
    metrics.PageWidth = dpi * 17 / 2;
    metrics.PageHeight = dpi * 11;
    return metrics;
}

QPrinter &ApplicationPrinter()
{
    // Made on first use, as a QPrinter needs the application object to exist. Callers share it, so
    // printer choices carry over from one job to the next.
    static QPrinter printer(QPrinter::HighResolution);
    return printer;
}

bool TQPrinterDevice::Available() const
{
    if (m_printer.outputFormat() == QPrinter::PdfFormat)
        return !m_printer.outputFileName().isEmpty();
    return !QPrinterInfo::availablePrinters().isEmpty();
}

void TQPrinterDevice::SetOrientation(TPrinterOrientation orientation)
{
    m_printer.setPageOrientation(orientation == TPrinterOrientation::poLandscape
                                     ? QPageLayout::Landscape
                                     : QPageLayout::Portrait);
}

TDeviceMetrics TQPrinterDevice::Metrics() const
{
    const int dpi = m_printer.resolution();
    const QPageLayout layout = m_printer.pageLayout();
    const QRect full = layout.fullRectPixels(dpi);
    const QRect paint = layout.paintRectPixels(dpi);
    if (dpi <= 0 || full.width() <= 0)
        return ScreenLetterMetrics();
    TDeviceMetrics metrics;
    metrics.PixelsPerInchX = dpi;
    metrics.PixelsPerInchY = dpi;
    metrics.PageWidth = full.width();
    metrics.PageHeight = full.height();
    // The painter's origin is the printable area's corner, not the paper's; a 0.25 inch margin at
    // 600 dpi makes an offset of 150.
    metrics.OffsetX = paint.left() - full.left();
    metrics.OffsetY = paint.top() - full.top();
    return metrics;
}

bool TQPrinterDevice::BeginJob(const std::string &title)
{
    m_printer.setDocName(qtText(title));
    return m_painter.begin(&m_printer);
}

void TQPrinterDevice::NewPage()
{
    m_printer.newPage();
}

void TQPrinterDevice::EndJob()
{
    if (m_painter.isActive())
        m_painter.end();
}

bool TQPrinterDevice::ChooseRange(int pageCount, int &from, int &to, int &copies)
{
    // Clears the range left by an earlier job; 0 and 0 afterwards mean that all pages are wanted.
    m_printer.setFromTo(0, 0);
    QPrintDialog dialog(&m_printer);
    dialog.setMinMax(1, std::max(pageCount, 1));
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    from = m_printer.fromPage();
    to = m_printer.toPage();
    copies = std::max(m_printer.copyCount(), 1);
    // The device repeats nothing itself: each copy is a job of its own.
    m_printer.setCopyCount(1);
    return true;
}

// The caller's device is used but not owned, so it has to outlive this object. m_device may refer
// to *m_ownDevice, which is why m_ownDevice must be initialised first.
TPreviewPrinter::TPreviewPrinter(TPrintDevice *device)
    : m_ownDevice(device ? nullptr : std::make_unique<TQPrinterDevice>(ApplicationPrinter())),
      m_device(device ? *device : *m_ownDevice)
{
}

TPreviewPrinter::~TPreviewPrinter()
{
    finishPage();
}

void TPreviewPrinter::SetUnits(TPrintUnits units)
{
    m_units = units;
    m_unitFactor = units == TPrintUnits::unCentimeters ? 2.54 : 1.0;
}

void TPreviewPrinter::status(const std::string &message, int pageNum, TPrintStatus type)
{
    if (OnStatus)
        OnStatus(message, pageNum, type);
}

void TPreviewPrinter::finishPage()
{
    m_canvas.reset();
}

const QPicture &TPreviewPrinter::Page(int index) const
{
    const RecordedJobPage &page = *m_pages.at(static_cast<std::size_t>(index));
    // Made on first request and kept, so calls recorded on the page later do not show in it.
    if (!page.picture) {
        auto picture = std::make_unique<QPicture>();
        page.calls.Record(*picture);
        page.picture = std::move(picture);
    }
    return *page.picture;
}

void TPreviewPrinter::DrawPage(QPainter &painter, int index, ShapedTextCache *shaped) const
{
    m_pages.at(static_cast<std::size_t>(index))->calls.Play(painter, shaped);
}

void TPreviewPrinter::BeginDoc()
{
    m_printing = true;
    // The canvas records into the last page, so it goes before the pages do. With it gone, NewPage
    // starts from the default font and brush.
    finishPage();
    m_pages.clear();
    NewPage();
}

void TPreviewPrinter::NewPage()
{
    m_pages.push_back(std::make_unique<RecordedJobPage>());
    if (m_device.Available()) {
        // Orientation comes first, because it swaps the width and height that Metrics() reports.
        m_device.SetOrientation(Orientation);
        m_metrics = m_device.Metrics();
    } else {
        m_metrics = ScreenLetterMetrics();
    }
    auto canvas = std::make_unique<RecordingCanvas>(m_pages.back()->calls);
    // Font, brush and pen carry over from the page before, so the old canvas must live until they
    // are copied.
    if (m_canvas) {
        canvas->Font = m_canvas->Font;
        canvas->BrushColor = m_canvas->BrushColor;
        canvas->PenColor = m_canvas->PenColor;
        canvas->PenWidth = m_canvas->PenWidth;
    } else {
        // Arial 10, as a character height at the page's resolution.
        canvas->Font.Name = "Arial";
        // Adding 36 rounds to the nearest when dividing by 72 points per inch: 96 dpi gives 996 /
        // 72 = 13, and 600 dpi gives 6036 / 72 = 83.
        canvas->Font.Height = -(10 * m_metrics.PixelsPerInchY + 36) / 72;
        canvas->BrushColor = Color::none();
    }
    finishPage();
    m_canvas = std::move(canvas);
    m_drawn = false;
    const int count = PageCount();
    status(pageMessage("Paginating page %d", count), count, TPrintStatus::stPaginating);
}

MemoCanvas &TPreviewPrinter::Canvas()
{
    if (!m_canvas)
        NewPage();
    // Asking for the canvas counts as drawing, whether or not anything is put on it.
    m_drawn = true;
    return *m_canvas;
}

void TPreviewPrinter::EndDoc()
{
    m_printing = false;
    finishPage();
    // A NewPage after the last drawing leaves an untouched page at the end, which is dropped so
    // that it is neither shown nor printed.
    if (!m_drawn && !m_pages.empty())
        m_pages.pop_back();
    status("Pagination Complete", -1, TPrintStatus::stPaginationFinished);
}

bool TPreviewPrinter::PrintDialog()
{
    int from = 0;
    int to = 0;
    int copies = 1;
    if (!m_device.ChooseRange(PageCount(), from, to, copies))
        return false;
    int first = 0;
    int last = PageCount() - 1;
    // The dialog counts pages from 1, the list from 0: pages 2 to 9 of a 5-page job become 1 to 4.
    if (from > 0 && to > 0) {
        first = std::max(from, 1) - 1;
        last = std::min(to, PageCount()) - 1;
    }
    for (int copy = 0; copy < copies; ++copy)
        PrintRange(first, last);
    return true;
}

void TPreviewPrinter::Preview()
{
    TPreviewForm form(*this, QApplication::activeWindow());
    form.setWindowState(form.windowState() | Qt::WindowMaximized);
    form.exec();
}

void TPreviewPrinter::Print()
{
    PrintRange(0, PageCount() - 1);
}

void TPreviewPrinter::PrintRange(int first, int last)
{
    Hourglass hourglass;
    first = std::max(first, 0);
    last = std::min(last, PageCount() - 1);
    m_device.SetOrientation(Orientation);
    if (!m_device.BeginJob(Title))
        throw std::runtime_error("ZDW can not attach to printer");
    const TDeviceMetrics metrics = m_device.Metrics();
    // The pages were measured on the device as it stood when they were laid out; the print
    // dialog may have chosen another resolution since (a PDF file where there was no
    // printer), so they are scaled to keep their inches.
    const double scaleX = resolutionRatio(metrics.PixelsPerInchX, m_metrics.PixelsPerInchX);
    const double scaleY = resolutionRatio(metrics.PixelsPerInchY, m_metrics.PixelsPerInchY);
    QPainter &painter = m_device.Painter();
    // A job's pages share their words.
    ShapedTextCache shaped;
    for (int page = first; page <= last; ++page) {
        status(pageMessage("Printing page %d", page + 1), page + 1, TPrintStatus::stPrinting);
        // Pages are drawn from the paper's corner.
        painter.save();
        // The offset is in device pixels, so it is applied outside the scaling. Laid out at 96 dpi
        // and printed at 600, the scale is 6.25: with an offset of 150, x = 96 lands at 600 - 150
        // = 450 in the printable area, one inch from the paper's edge.
        painter.translate(-metrics.OffsetX, -metrics.OffsetY);
        painter.scale(scaleX, scaleY);
        DrawPage(painter, page, &shaped);
        painter.restore();
        if (page < last)
            m_device.NewPage();
    }
    m_device.EndJob();
    status("Print Job Complete", -1, TPrintStatus::stPrintFinished);
}

} // namespace qvx
