// All the editor core asks of whatever shows it: repaints, the coalesced caret update, named
// timers, the clipboard, the scroll bars, the focus, the mouse cursor and the client area.
#pragma once

#include <string>

namespace qvx {

struct Point {
    int x = 0;
    int y = 0;
    friend bool operator==(const Point &, const Point &) = default;
};

struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    friend bool operator==(const Rect &, const Rect &) = default;
};

// The timers of the control, with the intervals it starts them with.
enum class MemoTimer { Completion, Hint, Bracket, AutoScroll };
inline constexpr int kCompletionDelay = 500;
inline constexpr int kHintDelay = 2500;
inline constexpr int kBracketDelay = 100;
inline constexpr int kAutoScrollDelay = 150;

enum class MemoCursor { IBeam, Arrow, HandPoint };

// A scroll bar as the control sets it: max counts the page in, so the position reaches
// max - page + 1 at most (the horizontal bar has page 0 and reaches max).
struct ScrollBarState {
    bool visible = false;
    int max = 0;
    int page = 0;
    int position = 0;
    friend bool operator==(const ScrollBarState &, const ScrollBarState &) = default;
};

class MemoHost {
public:
    virtual ~MemoHost() = default;

    virtual void invalidateAll() = 0;
    // Visible rows, counted from the first row of the text (not from the top line).
    virtual void invalidateRows(int firstRow, int lastRow) = 0;
    virtual void invalidateGutter() = 0;
    // The view moved by rows (visible rows; down the text: positive) or by columns and nothing
    // else changed: what is drawn may move along, and only what that uncovers needs painting.
    virtual void scrollText(int rows, int columns)
    {
        (void)rows;
        (void)columns;
        invalidateAll();
    }
    // Paints what is invalid now (before the caret moves over it).
    virtual void flushPaint() = 0;

    // A burst of calls ends in one call of MemoCore::UpdateCaret, after pending paints.
    virtual void postCaretUpdate(bool show) = 0;

    // Starting a running timer restarts it.
    virtual void startTimer(MemoTimer timer, int intervalMs) = 0;
    virtual void stopTimer(MemoTimer timer) = 0;

    virtual std::string clipboardText() const = 0;
    virtual void setClipboardText(const std::string &text) = 0;

    virtual void setScrollBars(const ScrollBarState &horizontal, const ScrollBarState &vertical) = 0;
    // Width of the vertical bar, height of the horizontal one.
    virtual int scrollBarExtent() const = 0;

    virtual void openUrl(const std::string &url) = 0;
    virtual bool hasFocus() const = 0;
    virtual void setCursorShape(MemoCursor cursor) = 0;
    virtual void trace(const std::string &line) = 0;
    virtual Point clientToScreen(Point point) const = 0;
    // The client area's size; the core lays out the gutter, fold column and text in it.
    virtual int clientWidth() const = 0;
    virtual int clientHeight() const = 0;

    // Pointer input: the control takes the focus on a click; a pending drag of the selection
    // that has moved far enough hands over to the host's drag; the scroll hint beside the
    // mouse while a bar's thumb is dragged.
    virtual void setFocus() {}
    virtual void startDrag() {}
    virtual void showScrollHint(const std::string & /*text*/) {}
    virtual void hideScrollHint() {}
};

} // namespace qvx
