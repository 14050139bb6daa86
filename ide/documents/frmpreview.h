// The preview window: the pages a preview printer recorded, one or two at a time, at a zoom
// chosen from a list or by clicking with the zoom tool, with an inch grid, a hand tool that
// drags the page, page navigation and a Print button.
#pragma once

#include <QDialog>
#include <QPoint>
#include <QWidget>

#include "ide/documents/core/print/previewlayout.h"

class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QToolButton;

namespace qvx {

class TPreviewPrinter;
class TPreviewForm;

// One page box: plays its recorded page scaled to the box.
class TPreviewPageBox final : public QWidget {
    Q_OBJECT

public:
    TPreviewPageBox(TPreviewForm &form, bool first, QWidget *parent);
    // The page shown, -1 for none.
    int PageIndex() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    TPreviewForm &m_form;
    bool m_first;
};

class TPreviewForm final : public QDialog {
    Q_OBJECT

public:
    explicit TPreviewForm(TPreviewPrinter &printer, QWidget *parent = nullptr);
    ~TPreviewForm() override;

    void GoToPage(int index);
    int CurrentPage() const { return m_page; }
    double Zoom() const { return m_zoom; }
    const TPreviewPrinter &Printer() const { return m_printer; }
    // Lays the pages out again (twice, so that the scroll bars settle).
    void Relayout();

    QToolButton &GridButton() { return *m_grid; }
    QToolButton &ZoomToolButton() { return *m_zoomTool; }
    QToolButton &HandToolButton() { return *m_handTool; }
    QToolButton &OnePageButton() { return *m_onePage; }
    QToolButton &TwoPagesButton() { return *m_twoPages; }
    QToolButton &FitToPageButton() { return *m_fitPage; }
    QToolButton &FitToWidthButton() { return *m_fitWidth; }
    QPushButton &PrintButton() { return *m_print; }
    QPushButton &NextButton() { return *m_next; }
    QPushButton &PrevButton() { return *m_prev; }
    QPushButton &CloseButton() { return *m_close; }
    QComboBox &ZoomList() { return *m_zoomList; }
    QLabel &PageLabel() { return *m_pageLabel; }
    QLabel &ZoomLabel() { return *m_zoomLabel; }
    QLabel &HintLine() { return *m_hint; }
    QToolButton &FirstButton() { return *m_first; }
    QToolButton &PriorButton() { return *m_prior; }
    QToolButton &NextPageButton() { return *m_nextPage; }
    QToolButton &LastButton() { return *m_last; }
    QToolButton &GoToButton() { return *m_goTo; }
    QScrollArea &PageArea() { return *m_scroll; }
    TPreviewPageBox &FirstBox() { return *m_box1; }
    TPreviewPageBox &SecondBox() { return *m_box2; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class TPreviewPageBox;

    QWidget *makeToolBar();
    QWidget *makeStatusBar();
    void layoutOnce();
    void updateButtons();
    void step(int index);
    void goToDialog();
    void zoomClick(QPoint point, bool zoomIn);
    void startPan(QPoint globalPoint);
    void pan(QPoint globalPoint);
    void stopPan() { m_panning = false; }
    void setToolCursor();
    void selectZoomItem(TZoomItem item);
    void installHintHandler(bool install);

    TPreviewPrinter &m_printer;
    int m_page = 0;
    double m_zoom = 1.0;
    bool m_panning = false;
    QPoint m_panFrom;
    bool m_inLayout = false;
    bool m_hintInstalled = false;

    QToolButton *m_grid;
    QToolButton *m_zoomTool;
    QToolButton *m_handTool;
    QToolButton *m_onePage;
    QToolButton *m_twoPages;
    QToolButton *m_fitPage;
    QToolButton *m_fitWidth;
    QPushButton *m_print;
    QPushButton *m_next;
    QPushButton *m_prev;
    QPushButton *m_close;
    QComboBox *m_zoomList;
    QLabel *m_pageLabel;
    QLabel *m_zoomLabel;
    QLabel *m_hint;
    QToolButton *m_first;
    QToolButton *m_prior;
    QToolButton *m_nextPage;
    QToolButton *m_last;
    QToolButton *m_goTo;
    QScrollArea *m_scroll;
    QWidget *m_container;
    TPreviewPageBox *m_box1;
    TPreviewPageBox *m_box2;
};

// The zoom tool's cursor, from the program's resources.
const QCursor &ZoomCursor();

} // namespace qvx
