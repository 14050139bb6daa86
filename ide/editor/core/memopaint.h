// How the editor control draws itself on a MemoCanvas: the paint order (fold column, gutter,
// text rows through the fold map, fill, margins, right margin, border), the fold column
// figures, each line's tokens in their colours with the selection, active-line, breakpoint
// and bracket highlights, and page printing. A paint costs work in the rows shown: the top
// line's lexer state comes from the cache, rows from the fold map, and a line is walked only
// as far as the text area reaches.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ide/editor/core/fontmetrics.h"
#include "ide/editor/core/lexerstate.h"
#include "ide/editor/core/memogutter.h"
#include "ide/editor/core/memohost.h"
#include "ide/editor/core/textstyle.h"
#include "ide/editor/core/tokenizer.h"

namespace qvx {

class MemoCanvas;
class MemoCore;
class MemoStyler;

class MemoPainter {
public:
    static constexpr int kFoldBox = 9;
    static constexpr int kRightMarginWidth = 2;

    MemoPainter(MemoCore &memo, MemoHost &host);
    MemoPainter(const MemoPainter &) = delete;
    MemoPainter &operator=(const MemoPainter &) = delete;

    MemoGutter &Gutter() { return m_gutter; }

    // Paints the client area: every row with areas empty, else the rows (text, gutter and fold
    // column) that reach into one of the areas; what lies outside the rows (fills, margins,
    // border) is always drawn, for the canvas to clip. Returns at once (false) while another
    // paint of any control runs or while the active line store is inside an update.
    bool Paint(MemoCanvas &canvas, std::span<const Rect> areas = {});
    // Set while a paint of any control of the process runs.
    static bool Painting();

    // Draws one line on the screen at the row (counted from the top of the text area) with
    // the lexer state at its start, which it leaves at the next line's start. A line past the
    // end of the text is filled with BkColor.
    void DrawLine(MemoCanvas &canvas, int line, int row, LexerState &state);
    // The fold column figure of the line at the row.
    void DrawFoldFigure(MemoCanvas &canvas, int line, int row);

    // A find dialog is open: the selection stays visible without the focus.
    void SetFindDialogOpen(bool open) { m_findDialogOpen = open; }
    bool FindDialogOpen() const { return m_findDialogOpen; }

    // Page printing on a printer canvas: the page count for a page size, and one page
    // (1-based). Every page holds at least one line, whatever the margins leave.
    int GetPrintPageCount(MemoCanvas &canvas, int pageWidth, int pageHeight);
    void PrintPage(MemoCanvas &canvas, int pageWidth, int page, int pageHeight);
    // The cell PrintPage measured on its canvas; width 0 before any page was printed.
    TextExtent PrintCell() const { return m_printCell; }

private:
    // Where and how a line is drawn: the row's rectangle, the x of display column 0, the cell
    // and whether it goes to a printer.
    struct LineFrame {
        Rect row;
        int origin = 0;
        TextExtent cell;
        bool print = false;
    };
    // The selected columns of one line: from..to (to may be past the end).
    struct LineSelection {
        bool any = false;
        int from = 0;
        int to = 0;
    };
    struct PrintLayout {
        Rect area;
        int lineHeight = 1;
        int linesPerPage = 1;
        int titleTop = 0;
        int firstLineTop = 0;
    };

    void drawLine(MemoCanvas &canvas, int line, const LineFrame &frame, LexerState &state,
                  const Tokenizer &tokenizer);
    void drawToken(MemoCanvas &canvas, const LineFrame &frame, std::string_view text,
                   const Token &token, bool caption, const LineSelection &selection, int line,
                   int &display);
    // Draws text[from, to) from display column display with the canvas's font and brush,
    // TABs under keepTabs stop by stop, only the cells inside the row; display moves on. With
    // draw false only display moves.
    void drawRun(MemoCanvas &canvas, const LineFrame &frame, std::string_view text, int from,
                 int to, int &display, bool customDraw, bool draw = true);
    // The run split so that each highlighted bracket inside it is drawn on BlockColor.
    void drawBracketed(MemoCanvas &canvas, const LineFrame &frame, std::string_view text,
                       int from, int to, int &display, bool customDraw);
    void applyTokenStyle(MemoCanvas &canvas, const Token &token, bool caption, int line,
                         bool print) const;
    Color rowBackground(int line, bool print) const;
    LineSelection selectionOn(int line) const;
    bool selectionShown() const;
    void drawFoldFigure(MemoCanvas &canvas, int line, Rect row);
    void drawLineExtras(MemoCanvas &canvas, int line, const LineFrame &frame,
                        std::string_view text, bool collapsedWithoutCaption, int endDisplay);
    void drawBorder(MemoCanvas &canvas, std::span<const Rect> areas) const;
    FontValue memoFont() const;
    PrintLayout printLayout(MemoCanvas &canvas, int pageWidth, int pageHeight) const;
    int printNumberColumn(MemoCanvas &canvas, const LineFrame &frame, int line);

    MemoCore &m_memo;
    MemoHost &m_host;
    MemoGutter m_gutter;
    bool m_findDialogOpen = false;
    TextExtent m_printCell;
    const MemoStyler *m_styler = nullptr; // of the paint under way
    std::vector<Token> m_tokens;          // kept for their capacity
    std::vector<int> m_bracketColumns;    // highlighted brackets on the line drawn
    std::string m_run;
    std::string m_display;
};

} // namespace qvx
