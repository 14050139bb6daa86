// The gutter left of the text (line numbers or addresses, marker images, bookmark flags,
// breakpoint dots, modified strips, the active-line arrow) and the active-line settings: the
// setters with their rules, the gutter's run-time bounds, its background, the rows it hands to
// OnGutterDraw and the default row painter. The settings themselves live in the control's
// Properties; these setters are the way to change them with effect.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "ide/editor/core/codefolding.h"
#include "ide/editor/core/memohost.h"
#include "ide/editor/core/textstyle.h"

namespace qvx {

class MemoCanvas;
class MemoCore;
struct GutterSettings;

// Decimal K; with hexInc non-zero, (K-1) x hexInc in 64 bits as at least 8 upper-case hex
// digits; with leadingZeros, "0" in front up to digitCount characters.
std::string LineNumberText(long long number, std::uint32_t hexInc, bool leadingZeros,
                           int digitCount);

class MemoGutter {
public:
    static constexpr int kMinGutterMargin = 45;
    static constexpr int kMarkerShift = 16;
    static constexpr int kGradientBands = 48;
    enum BoundIndex { kLeft = 0, kTop = 1, kWidth = 2, kHeight = 3 };

    MemoGutter(MemoCore &memo, MemoHost &host);

    const GutterSettings &Settings() const;

    // Each stores the value and invalidates the gutter, unless noted.
    void SetDigitCount(int count);
    void SetFont(const std::string &name, int size); // the control re-measures: repaints all
    void SetBorderColor(Color color);
    void SetGutterWidth(int width);   // also the run-time width; re-lays out unless Loading
    void SetGutterMargin(int margin); // raised to kMinGutterMargin; only stored
    void SetGutterColor(Color color); // only when it changes
    void SetGutterColorTo(Color color);
    void SetLineNumberStart(int start); // a negative start is ignored
    void SetLineNumberTextColor(Color color); // only when it changes
    void SetModifiedColorBkg(Color color);
    void SetModifiedColor(Color color);
    void SetNumberSuffix(const std::string &suffix);
    void SetShowLineNumbers(bool show);
    void SetShowModified(bool show);
    void SetVisible(bool visible); // repaints the whole control
    void SetShowLeadingZeros(bool show);
    // The control is loading its form: SetGutterWidth does not re-lay it out.
    bool Loading = false;

    // Run-time bounds (not stored): left 1, top 1, width 45, height 0 until laid out.
    Rect Bounds() const { return {m_left, m_top, m_left + m_width, m_top + m_height}; }
    void SetBoundByIndex(int kind, int value);
    // The bounds the control's border and client height give.
    void Layout();

    // The text shown for line number K (LineNumberStart already added).
    std::string LineNumberText(long long number) const;
    // The gutter font as a value, in the line-number colour.
    FontValue NumberFont() const;

    // Border lines and the plain or gradient background within the bounds (with areas, the
    // stretch of them that the areas reach).
    void PaintBackground(MemoCanvas &canvas, std::span<const Rect> areas = {}) const;
    // One call of OnGutterDraw (the default painter when the control has none) per painted
    // row whose line is not a word-wrap continuation; with folding the number handed over is
    // the visible row. With areas, only the rows that reach into one of them.
    void PaintRows(MemoCanvas &canvas, std::span<const Rect> areas = {});
    // The default painter of one row: lineNo is a line index, or a visible row with folding.
    void DrawDefaultRow(MemoCanvas &canvas, int lineNo, Rect rct) const;

    // Images the view registered: the bookmark flag and the marker image list (0: none).
    ImageRef BookmarkImage = 0;
    ImageRef MarkerImages = 0;

private:
    GutterSettings &settings();
    void invalidate() { m_host.invalidateGutter(); }

    MemoCore &m_memo;
    MemoHost &m_host;
    int m_left = 1;
    int m_top = 1;
    int m_width = 45;
    int m_height = 0;
};

// The active-line settings' setters: each stores the value and repaints the control (the
// two colours only when they change); ActiveLineAtCursor switched on makes the caret line the
// active line at once.
class MemoActiveLine {
public:
    explicit MemoActiveLine(MemoCore &memo) : m_memo(memo) {}
    void SetShowActiveLine(bool show);
    void SetShowActiveLineIndicator(bool show);
    void SetActiveLineColor(Color color);
    void SetActiveLineTextColor(Color color);
    void SetActiveLineAtCursor(bool atCursor);

private:
    MemoCore &m_memo;
};

} // namespace qvx
