// The grabber of a docked or floating window: TMyDockTree paints it, DockTitleBar shows it and
// runs the drag, DockDrag is the drag
// itself (also run from a tab host's tabs), which shows the dock rectangle of the site under
// the pointer and hands the drop to the docking manager.
#pragma once

#include <memory>

#include <QPointer>
#include <QWidget>

class QPainter;
class QRubberBand;
class QTabWidget;

namespace qvx {

class DockShell;
class TDockingLib;

class TMyDockTree {
public:
    // The grabber band fills rect: a horizontal gradient across the top, or a vertical one down
    // the left edge (vertical), with the control's caption and a close button. Nothing is drawn
    // outside rect.
    static void PaintDockFrame(QPainter &canvas, const QWidget &control, const QRect &rect, bool vertical);
    // The close button's square in a band.
    static QRect CloseButtonRect(const QRect &rect, bool vertical);
};

class DockDrag {
public:
    explicit DockDrag(TDockingLib &lib);
    ~DockDrag();
    DockDrag(const DockDrag &) = delete;
    DockDrag &operator=(const DockDrag &) = delete;

    // The button went down on client's grabber, grabOffset from the window's top left.
    void Press(QWidget *client, QPoint global, QPoint grabOffset);
    // Starts the drag past the drag distance; then shows where a drop would go.
    void Move(QPoint global);
    // Drops (true when a drag was running).
    bool Release(QPoint global);
    // Escape: nothing moves.
    void Cancel();
    bool Dragging() const { return m_dragging; }
    // The rectangle shown, or an empty one.
    QRect Shown() const;

private:
    TDockingLib &m_lib;
    QPointer<QWidget> m_client;
    QPoint m_start;
    QPoint m_offset;
    bool m_dragging = false;
    std::unique_ptr<QRubberBand> m_band;
};

// The grabber of window: a shell or host (its title bar widget), or a client of a side-by-side
// host (above it).
class DockTitleBar final : public QWidget {
    Q_OBJECT
public:
    DockTitleBar(TDockingLib &lib, QWidget &window, QWidget *parent);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool Vertical() const;
    QRect CloseButtonRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    DockShell *shell() const;

    TDockingLib &m_lib;
    QWidget &m_window;
    DockDrag m_drag;
    bool m_closePressed = false;
};

// PageControl1MouseDown: a page of the page control is dragged out by its tab.
void InstallPageDrag(QTabWidget &pages, TDockingLib &lib);

} // namespace qvx
