// The editor control as a Qt widget: a thin shell over MemoCore that paints it through
// MemoPainter, feeds it keys, mouse, wheel and focus, and gives it what MemoHost asks for
// (repaints, the coalesced caret update, timers, the clipboard, two child scroll bars, the
// cursor shape, the shell for links, the trace). The caret is drawn by the widget.
//
// The operations and properties are the core's (Memo()); the events the IDE connects to are
// also signals here. The view hooks the core's plain events to fire them, so connect to the
// signals rather than replacing those hooks.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include <QColor>
#include <QRegion>
#include <QWidget>

#include "ide/editor/core/memocore.h"
#include "ide/editor/core/memodrop.h"
#include "ide/editor/core/memopaint.h"
#include "ide/editor/memodrag.h"
#include "ide/editor/qpaintercanvas.h"

class QMenu;
class QPainter;
class QScrollBar;
class QTimer;

namespace qvx {

class MemoCompletion;

class MemoView : public QWidget, public MemoHost {
    Q_OBJECT
public:
    // The private clipboard type that carries the selection's bytes unchanged.
    static constexpr const char *kBytesMimeType = "application/x-zdw-editor-bytes";
    static constexpr int kDefaultBarExtent = 16;
    // The image every view registers for the gutter's bookmark flag, and the flag's colour.
    static constexpr ImageRef kBookmarkFlagImage = 1;
    static constexpr QRgb kBookmarkFlagColor = 0xFF0000C0;

    explicit MemoView(QWidget *parent = nullptr);
    ~MemoView() override;

    MemoCore &Memo() { return *m_core; }
    const MemoCore &Memo() const { return *m_core; }
    MemoPainter &Painter() { return *m_painter; }
    CanvasImages &Images() { return m_images; }
    // The completion list and parameter hint windows.
    MemoCompletion &Completion() { return *m_completion; }

    // The text font: a proportional face is replaced by the system's fixed font.
    void SetFont(const MemoFont &font);
    // The menu a right click shows instead of the built-in one (nullptr: the built-in one).
    void SetPopupMenu(QMenu *menu) { m_popupMenu = menu; }
    QMenu *PopupMenu() const { return m_popupMenu; }
    // The clipboard operations and CanPaste by what the clipboard holds now.
    void CopyToClipboard() { m_core->CopyToClipboard(); }
    void CutToClipboard() { m_core->CutToClipboard(); }
    void PasteFromClipboard() { m_core->PasteFromClipboard(); }
    bool CanPaste() const;

    // Drag and drop (memodrag.cpp): the launcher of the drag loop (nullptr: the platform's),
    // the identity a drag from this editor carries, and the drop side.
    void SetDragLauncher(std::unique_ptr<DragLauncher> launcher);
    const DragSourceId &DragIdentity() const;
    MemoDropTarget &DropTarget() { return *m_drop; }

    // The caret as drawn: shown, and its rectangle in client pixels.
    bool CaretShown() const { return m_caretShown; }
    QRect CaretRect() const;
    QScrollBar *VerticalBar() const { return m_vBar; }
    QScrollBar *HorizontalBar() const { return m_hBar; }
    // The menu shown last by a right click, until it closes (for tests and the IDE's
    // additions).
    QMenu *BuiltInMenu() const { return m_menu; }

    // MemoHost.
    void invalidateAll() override;
    void invalidateRows(int firstRow, int lastRow) override;
    void invalidateGutter() override;
    void scrollText(int rows, int columns) override;
    void flushPaint() override;
    void postCaretUpdate(bool show) override;
    void startTimer(MemoTimer timer, int intervalMs) override;
    void stopTimer(MemoTimer timer) override;
    std::string clipboardText() const override;
    void setClipboardText(const std::string &text) override;
    void setScrollBars(const ScrollBarState &horizontal, const ScrollBarState &vertical) override;
    int scrollBarExtent() const override;
    void openUrl(const std::string &url) override;
    bool hasFocus() const override;
    void setCursorShape(MemoCursor cursor) override;
    void trace(const std::string &line) override;
    Point clientToScreen(Point point) const override;
    int clientWidth() const override { return width(); }
    int clientHeight() const override { return height(); }
    void setFocus() override { QWidget::setFocus(Qt::MouseFocusReason); }
    void startDrag() override;
    void showScrollHint(const std::string &text) override;
    void hideScrollHint() override;

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

signals:
    void changed();
    void selectionChanged();
    void statusChanged();
    void cursorChanged();
    void columnChanged(int curXPos);
    void activeLineChanged(int curYPos);
    void topLeftChanged();
    void gutterClicked(int lineNo);
    void gutterRightClicked(int lineNo);
    void gutterDoubleClicked(int lineNo);
    void doubleClicked();
    void undoChanged(bool canUndo, bool canRedo);
    void findRequested();
    void replaceRequested();
    // A drag of the selection starts; the drag loop runs after it.
    void dragStarted();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void hookEvents();
    void applyCaretUpdate();
    void barAction(ScrollBarKind kind, int action);
    void timerFired(MemoTimer timer);
    void paintFrame(QPainter &painter);
    void layoutBars();
    void dirty(const QRect &rect);
    QRegion withoutBars(QRegion region) const;
    QRect rowsRect(int firstRow, int lastRow) const;
    void setUpDragAndDrop();
    void paintDropCaret(QPainter &painter);

    std::unique_ptr<QtFontMetrics> m_metrics;
    std::unique_ptr<MemoCore> m_core;
    std::unique_ptr<MemoPainter> m_painter;
    std::unique_ptr<MemoCompletion> m_completion;
    CanvasImages m_images;
    QScrollBar *m_hBar = nullptr;
    QScrollBar *m_vBar = nullptr;
    ScrollBarState m_hState;
    ScrollBarState m_vState;
    std::array<QTimer *, 4> m_timers{};
    QMenu *m_popupMenu = nullptr;
    QMenu *m_menu = nullptr;
    QRegion m_dirty;
    std::vector<Rect> m_areas; // of the paint under way
    QTimer *m_blink = nullptr;

    bool m_caretPosted = false;
    bool m_caretShow = false;
    bool m_caretShown = false; // the core wants it shown
    bool m_blinkOn = true;
    QPoint m_caretAt;
    bool m_caretScrolled = false; // a scroll took the drawn caret where the core will put it
    bool m_flushWanted = false;   // the caret update paints what is invalid along with its move
    Point m_lastMouse;
    int m_wheelRest = 0;

    std::unique_ptr<MemoDropTarget> m_drop;
    std::unique_ptr<DragLauncher> m_launcher;
    DropEffect m_dropEffect = DropEffect::None; // what the drag got on entering
    bool m_dropFiles = false;                   // the drag carries local files
};

} // namespace qvx
