// A stand-in for the view an editor core is shown in: it records what the core asks for
// (invalidations, timers, scroll bars, opened URLs, trace lines), keeps a clipboard in memory,
// queues the coalesced caret updates until a test drains them, and fires timers by name.
// Beside it the font metrics of a fixed 8 x 16 cell and of a proportional face.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "ide/editor/core/fontmetrics.h"
#include "ide/editor/core/memohost.h"

namespace qvx {
class MemoCore;
}

namespace qvx::test {

class FakeMemoHost : public MemoHost {
public:
    int width = 800;
    int height = 600;
    int barExtent = 16;
    bool focused = true;

    int allInvalidations = 0;
    int gutterInvalidations = 0;
    int flushes = 0;
    std::vector<std::pair<int, int>> invalidatedRows;
    std::map<MemoTimer, int> runningTimers; // timer -> interval
    std::map<MemoTimer, int> timerStarts;
    std::string clipboard;
    ScrollBarState horizontal;
    ScrollBarState vertical;
    int scrollBarUpdates = 0;
    std::vector<std::string> openedUrls;
    std::vector<std::string> traces;
    MemoCursor cursor = MemoCursor::IBeam;
    std::vector<bool> postedCaretUpdates; // not yet drained
    int focusRequests = 0;
    int dragStarts = 0;
    std::vector<std::string> scrollHints; // shown, in order
    bool scrollHintShown = false;

    // Hands every posted caret update to the core as one coalesced call, as the view's
    // deferred call does; returns whether there was one.
    bool drainCaretUpdates(MemoCore &core);
    // Fires a running timer once, as a single-shot timer of the view does; false when it is
    // not running.
    bool fire(MemoTimer timer) { return runningTimers.erase(timer) > 0; }

    void invalidateAll() override { ++allInvalidations; }
    void invalidateRows(int firstRow, int lastRow) override
    {
        invalidatedRows.emplace_back(firstRow, lastRow);
    }
    void invalidateGutter() override { ++gutterInvalidations; }
    void flushPaint() override { ++flushes; }
    void postCaretUpdate(bool show) override { postedCaretUpdates.push_back(show); }
    void startTimer(MemoTimer timer, int intervalMs) override
    {
        runningTimers[timer] = intervalMs;
        ++timerStarts[timer];
    }
    void stopTimer(MemoTimer timer) override { runningTimers.erase(timer); }
    std::string clipboardText() const override { return clipboard; }
    void setClipboardText(const std::string &text) override { clipboard = text; }
    void setScrollBars(const ScrollBarState &h, const ScrollBarState &v) override
    {
        horizontal = h;
        vertical = v;
        ++scrollBarUpdates;
    }
    int scrollBarExtent() const override { return barExtent; }
    void openUrl(const std::string &url) override { openedUrls.push_back(url); }
    bool hasFocus() const override { return focused; }
    void setCursorShape(MemoCursor shape) override { cursor = shape; }
    void trace(const std::string &line) override { traces.push_back(line); }
    Point clientToScreen(Point point) const override { return {point.x + 1000, point.y + 500}; }
    int clientWidth() const override { return width; }
    int clientHeight() const override { return height; }
    void setFocus() override
    {
        ++focusRequests;
        focused = true;
    }
    void startDrag() override { ++dragStarts; }
    void showScrollHint(const std::string &text) override
    {
        scrollHints.push_back(text);
        scrollHintShown = true;
    }
    void hideScrollHint() override { scrollHintShown = false; }
};

// Every text is one cell of 8 x 16 per byte, as a fixed face measures.
class FixedMetrics : public FontMetrics {
public:
    TextExtent Extent(std::string_view text) const override
    {
        return {8 * static_cast<int>(text.size()), 16};
    }
    bool FixedPitch() const override { return true; }
};

// "W" wide, "i" narrow: a proportional face.
class ProportionalMetrics : public FontMetrics {
public:
    TextExtent Extent(std::string_view text) const override
    {
        int width = 0;
        for (const char ch : text)
            width += ch == 'W' ? 11 : ch == 'i' ? 3 : 7;
        return {width, 15};
    }
    bool FixedPitch() const override { return false; }
};

} // namespace qvx::test
