// The preview printer: a print job recorded as a list of pages (the calls of a canvas that
// measures like the printer), so that the same pages can be previewed and sent to the printer
// afterwards, with progress reports, page ranges and copies.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QPicture>
#include <QPainter>

#include "ide/documents/core/print/printjob.h"
#include "ide/documents/recordedpage.h"
#include "ide/editor/qpaintercanvas.h"

class QPrinter;

namespace qvx {

enum class TPrinterOrientation { poPortrait, poLandscape };

// Pixels per inch, the physical page and the offsets of its printable area, in device pixels.
struct TDeviceMetrics {
    int PixelsPerInchX = kScreenPixelsPerInch;
    int PixelsPerInchY = kScreenPixelsPerInch;
    int PageWidth = 0;
    int PageHeight = 0;
    int OffsetX = 0;
    int OffsetY = 0;
};

// Without a printer: a Letter page at the screen's resolution.
TDeviceMetrics ScreenLetterMetrics();

// Where printed pages go: a printer, a PDF file, or a test's recorder.
class TPrintDevice {
public:
    virtual ~TPrintDevice() = default;
    // There is something to print on (an installed printer or an output file).
    virtual bool Available() const = 0;
    virtual void SetOrientation(TPrinterOrientation orientation) = 0;
    virtual TDeviceMetrics Metrics() const = 0;
    // Starts a job; false when the device refuses it.
    virtual bool BeginJob(const std::string &title) = 0;
    virtual QPainter &Painter() = 0;
    virtual void NewPage() = 0;
    virtual void EndJob() = 0;
    // The system print dialog for pages 1..pageCount: false when cancelled, else the range
    // chosen (0, 0 for all) and the copies.
    virtual bool ChooseRange(int pageCount, int &from, int &to, int &copies) = 0;
};

// The process's printer, which the printer set-up configures and print jobs print on.
QPrinter &ApplicationPrinter();

// A print device over a QPrinter.
class TQPrinterDevice final : public TPrintDevice {
public:
    explicit TQPrinterDevice(QPrinter &printer) : m_printer(printer) {}
    bool Available() const override;
    void SetOrientation(TPrinterOrientation orientation) override;
    TDeviceMetrics Metrics() const override;
    bool BeginJob(const std::string &title) override;
    QPainter &Painter() override { return m_painter; }
    void NewPage() override;
    void EndJob() override;
    bool ChooseRange(int pageCount, int &from, int &to, int &copies) override;

private:
    QPrinter &m_printer;
    QPainter m_painter;
};

struct TTextFont {
    std::string Name;
    int Size = 10;
    bool Bold = false;
    bool Italic = false;
};

enum class TDrawStyle { dsStandard, dsOwnerDrawFixed, dsOwnerDrawVariable };
enum class TPageNumberPlace { pnTop, pnBottom, pnNone };
enum class TTextAlignment { taLeftJustify, taRightJustify, taCenter };
enum class TPrintUnits { unInches, unCentimeters };
enum class TZoomOption { zoFitToPage, zoFitToWidth, zoTwoPages, zoCustom };
enum class TPrintStatus { stPaginating, stPrinting, stPaginationFinished, stPrintFinished };

// Margins, header, footer and page-number settings kept for the page set-up; the printer
// itself draws none of them.
struct TTextOptions {
    TDrawStyle DrawStyle = TDrawStyle::dsStandard;
    double MarginLeft = 1.0;
    double MarginTop = 1.0;
    double MarginRight = 1.0;
    double MarginBottom = 1.0;
    TTextFont BodyFont{"Arial", 10};
    TTextFont HeaderFont{"Times New Roman", 18, true};
    TTextFont FooterFont{"Times New Roman", 10, false, true};
    TTextFont PageNumFont{"Times New Roman", 10, false, true};
    std::string Header;
    std::string Footer;
    double HeaderMargin = 0.5;
    double FooterMargin = 0.75;
    TTextAlignment HeaderAlign = TTextAlignment::taCenter;
    TTextAlignment FooterAlign = TTextAlignment::taCenter;
    TPageNumberPlace PrintPageNumber = TPageNumberPlace::pnBottom;
    TTextAlignment PageNumAlign = TTextAlignment::taRightJustify;
    std::string PageNumText = "Page %d";
    bool lineheader = false;
    bool linefooter = false;
};

using TPrintStatusEvent =
    std::function<void(const std::string &message, int pageNum, TPrintStatus status)>;

class TPreviewPrinter final : public TPrintJob {
public:
    // Prints on the device given, else on the application's printer.
    explicit TPreviewPrinter(TPrintDevice *device = nullptr);
    ~TPreviewPrinter() override;
    TPreviewPrinter(const TPreviewPrinter &) = delete;
    TPreviewPrinter &operator=(const TPreviewPrinter &) = delete;

    TPrinterOrientation Orientation = TPrinterOrientation::poPortrait;
    std::string Title;
    TTextOptions TextOptions;
    bool ShowGrid = false;
    TZoomOption ZoomOption = TZoomOption::zoFitToPage;
    int ZoomVal = 100;
    std::string previewCaption;
    TPrintStatusEvent OnStatus;

    TPrintUnits Units() const { return m_units; }
    void SetUnits(TPrintUnits units);

    void SetTitle(const std::string &title) override { Title = title; }
    void BeginDoc() override;
    void NewPage() override;
    MemoCanvas &Canvas() override;
    void EndDoc() override;
    int PageCount() const override { return static_cast<int>(m_pages.size()); }
    // A page as a picture, made when first asked for.
    const QPicture &Page(int index) const;
    // A page drawn on the painter, in device pixels from the painter's origin; words shaped
    // once for the painter's device when a cache is given.
    void DrawPage(QPainter &painter, int index, ShapedTextCache *shaped = nullptr) const;
    bool Printing() const { return m_printing; }

    int PixelsPerInchX() const override { return m_metrics.PixelsPerInchX; }
    int PixelsPerInchY() const override { return m_metrics.PixelsPerInchY; }
    int PageWidth() const override { return m_metrics.PageWidth; }
    int PageHeight() const override { return m_metrics.PageHeight; }
    int PhysicalOffsetX() const override { return m_metrics.OffsetX; }
    int PhysicalOffsetY() const override { return m_metrics.OffsetY; }

    // The system print dialog; the range chosen is printed once per copy, each a job of its
    // own. True when it printed.
    bool PrintDialog();
    void Print() override;
    // Pages first..last, counted from 0.
    void PrintRange(int first, int last);
    // The preview window on these pages, modal and maximised.
    void Preview() override;

private:
    void finishPage();
    void status(const std::string &message, int pageNum, TPrintStatus type);

    std::unique_ptr<TPrintDevice> m_ownDevice;
    TPrintDevice &m_device;
    struct RecordedJobPage {
        RecordedPage calls;
        mutable std::unique_ptr<QPicture> picture;
    };
    std::vector<std::unique_ptr<RecordedJobPage>> m_pages;
    std::unique_ptr<RecordingCanvas> m_canvas;
    TDeviceMetrics m_metrics = ScreenLetterMetrics();
    TPrintUnits m_units = TPrintUnits::unInches;
    double m_unitFactor = 1.0;
    bool m_printing = false;
    bool m_drawn = false;
};

} // namespace qvx
