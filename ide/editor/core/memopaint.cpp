/*
 * Draws the memo's visible rows, fold figures, margin line and border onto a canvas, has the
 * gutter painted, and prints pages through the same line code. Paint, DrawLine and PrintPage each
 * build a LineFrame and call drawLine, which splits the line into tokens; drawToken cuts a token
 * at the selection, drawBracketed cuts at highlighted brackets, and drawRun puts out text and
 * tabs. The lexer state passes from line to line, so a line drawn out of order needs its state
 * from the cache. The styler, token list, bracket columns and display buffer are members reused
 * along this chain, so m_styler must be set before drawLine runs.
 */
#include "ide/editor/core/memopaint.h"

#include <algorithm>
#include <array>
#include <climits>
#include <exception>

#include "ide/editor/core/lexervocabulary.h"
#include "ide/editor/core/memocanvas.h"
#include "ide/editor/core/memocore.h"
#include "ide/editor/core/textcells.h"
#include "platform/displaychars.h"
#include "platform/flagscope.h"

namespace qvx {

namespace {

// One paint at a time in the whole process: a paint that re-enters (a hook or a canvas
// pumping events) returns at once.
bool g_painting = false;

// Null properties count as no marks, so callers need no check of their own.
bool hasFoldMarks(const LineProps *props)
{
    return props && (props->foldStart || props->insideRegion || props->foldEndCount > 0);
}

} // namespace

MemoPainter::MemoPainter(MemoCore &memo, MemoHost &host)
    : m_memo(memo), m_host(host), m_gutter(memo, host)
{
}

bool MemoPainter::Painting()
{
    return g_painting;
}

// Builds a new value on each call, so applyTokenStyle and printNumberColumn can alter their copy
// without touching the memo's font.
FontValue MemoPainter::memoFont() const
{
    FontValue font;
    font.Name = m_memo.Font().Name;
    font.Height = m_memo.Font().Height;
    font.FontColor = m_memo.Font().TextColor;
    font.Style = m_memo.Font().Style;
    return font;
}

// ---- the paint ----

bool MemoPainter::Paint(MemoCanvas &canvas, std::span<const Rect> areas)
{
    // False tells the caller that nothing was drawn, both here and while the lines are inside an
    // update, when text and folds may be half changed.
    if (g_painting)
        return false;
    LineStore &lines = m_memo.ActiveLines();
    if (lines.UpdateCount() > 0)
        return false;
    // The only place that raises the flag; it stays up until Paint returns, so each early return
    // has to stand above this line.
    const FlagScope painting(g_painting);
    const MemoProperties &properties = m_memo.Properties;
    const Rect text = m_memo.GetTextRect();
    const TextExtent cell = m_memo.Cell();
    MemoFolding &folding = m_memo.Folding();

    canvas.Font = memoFont();
    canvas.PenWidth = 1;
    if (folding.Enabled()) {
        const Rect fold = m_memo.GetFoldRect();
        canvas.BrushColor = properties.Gutter.GutterColor;
        // Starts two pixels left of the fold column, and comes before the rows because their
        // figures are drawn on top.
        canvas.FillRect({fold.left - 2, fold.top, fold.right, fold.bottom});
    }
    m_gutter.Layout();
    if (properties.Gutter.Visible) {
        m_gutter.PaintBackground(canvas, areas);
        m_gutter.PaintRows(canvas, areas);
        // Gutter painting works on the same canvas and may leave its own font behind.
        canvas.Font = memoFont();
    }
    canvas.BrushColor = properties.BkColor;
    // The strip of two pixels above the first row belongs to no row; the one left of the text is
    // filled after the loop.
    canvas.FillRect({text.left, text.top - 2, text.right, text.top});

    int y = text.top;
    // With a cell height of 0, y would never advance and the loop would run through the whole
    // text. Skipping it leaves y at the top, so the fill below blanks the entire area.
    if (cell.width > 0 && cell.height > 0) {
        const LexerVocabulary words = m_memo.Vocabulary();
        // Stays null when the vocabulary is not active; the token styles then fall back to the
        // memo's own font. It is cleared after the loop so that no pointer to a styler outlives
        // the paint.
        m_styler = words.Active() ? m_memo.ActiveStyler() : nullptr;
        const Tokenizer tokenizer(words);
        LexerStateCache &cache = m_memo.LexerCache();
        const int count = lines.Count();
        int line = m_memo.TopLine();
        // The state at the start of the top line, so that a comment opened above the window is
        // still coloured as one.
        LexerState state = line < count ? cache.TopLineState(lines, words, line) : LexerState{};
        // The x of display column 0, which is left of the text area when scrolled. With text.left
        // 50, left column 10 and cells 8 wide it is -30, and column 10 lands on 50.
        const int origin = text.left - m_memo.LeftCol() * cell.width;
        const Rect fold = m_memo.GetFoldRect();
        bool stateFromCache = false; // the state the last line left cannot be used
        // Here row counts screen rows and line counts text lines; the two drift apart at every
        // collapsed region.
        for (int row = 0; y < text.bottom && line < count; ++row, y += cell.height) {
            const LineFrame frame{{text.left, y, text.right, y + cell.height}, origin, cell, false};
            // The fold column and the text are tested separately, as an area to repaint may touch
            // only one of them.
            const bool figure = folding.Enabled() &&
                                ReachesAreas(areas, {fold.left, y, fold.right, y + cell.height});
            const bool textRow = ReachesAreas(areas, frame.row);
            // A row after rows left out takes its state from the cache.
            if (textRow && stateFromCache)
                state = cache.ComputeLineState(lines, words, line);
            // A row left out was not tokenized, so the running state still belongs to an earlier
            // line.
            stateFromCache = !textRow;
            try {
                if (figure)
                    drawFoldFigure(canvas, line, frame.row);
                if (textRow)
                    drawLine(canvas, line, frame, state, tokenizer);
            } catch (const std::exception &) {
                // An exception costs one row and not the whole paint. The trace reads line, dash,
                // screen row, such as "120-4". The line may have stopped halfway, so its state is
                // not passed on.
                m_host.trace(std::to_string(line) + "-" + std::to_string(row));
                stateFromCache = true;
            }
            if (folding.Enabled() && folding.IsFoldStart(line) && !folding.IsLineExpanded(line)) {
                // The region's lines are skipped; the state after them comes from the cache.
                line = std::max(folding.VisibleToLine(folding.LineToVisible(line) + 1), line + 1);
                stateFromCache = true;
            } else {
                ++line;
            }
        }
        m_styler = nullptr;
    }
    canvas.BrushColor = properties.BkColor;
    // Here y is the bottom of the last row, so this blanks what is left when the text ends above
    // the window's edge.
    if (y < text.bottom)
        canvas.FillRect({text.left, y, text.right, text.bottom});
    canvas.FillRect({text.left - 2, text.top, text.left, text.bottom});

    if (properties.RightMargin > 0 && properties.ShowRightMargin && cell.width > 0) {
        // A margin at column 80 with left column 10, cells 8 wide and text.left 50 is drawn at 50
        // + 70 * 8 = 610. When it is scrolled out on either side, no line is drawn.
        const int x = text.left + (properties.RightMargin - m_memo.LeftCol()) * cell.width;
        if (x >= text.left && x < text.right) {
            canvas.PenColor = properties.RightMarginColor;
            canvas.PenWidth = kRightMarginWidth;
            canvas.Line({x, text.top}, {x, text.bottom});
            canvas.PenWidth = 1;
        }
    }
    // Comes last, so the rows cannot paint over the frame.
    drawBorder(canvas, areas);
    return true;
}

// Has three forms: a flat frame cut to the areas, a flat frame stroked whole when no areas are
// given, and a sunken one of two nested edges.
void MemoPainter::drawBorder(MemoCanvas &canvas, std::span<const Rect> areas) const
{
    const MemoProperties &properties = m_memo.Properties;
    if (properties.Border != BorderStyle::Single)
        return;
    const int right = m_host.clientWidth() - 1;
    const int bottom = m_host.clientHeight() - 1;
    canvas.PenWidth = 1;
    if (!properties.Ctl3D && !areas.empty()) {
        // The frame's pieces inside the areas: stroking the whole outline through the clip of
        // a few rows costs as much as the rows themselves.
        canvas.BrushColor = properties.BorderColor;
        // Four strips one pixel thick with open right and bottom ends. For a client width of 200,
        // right is 199 and the strips end at 200.
        const Rect sides[] = {{0, 0, right + 1, 1},
                              {0, bottom, right + 1, bottom + 1},
                              {0, 0, 1, bottom + 1},
                              {right, 0, right + 1, bottom + 1}};
        for (const Rect &area : areas) {
            for (const Rect &side : sides) {
                const Rect piece{std::max(side.left, area.left), std::max(side.top, area.top),
                                 std::min(side.right, area.right),
                                 std::min(side.bottom, area.bottom)};
                // A side that misses the area gives an empty or inverted piece, which is dropped.
                if (piece.left < piece.right && piece.top < piece.bottom)
                    canvas.FillRect(piece);
            }
        }
        return;
    }
    if (!properties.Ctl3D) {
        canvas.PenColor = properties.BorderColor;
        // No brush, because the text is already drawn and a filled rectangle would cover it.
        canvas.BrushColor = Color::none();
        canvas.Rectangle({0, 0, right + 1, bottom + 1});
        return;
    }
    // A sunken edge: shadow over highlight outside, dark shadow over light inside.
    const auto edge = [&](int inset, SystemColor topLeft, SystemColor bottomRight) {
        const int l = inset;
        const int t = inset;
        const int r = right - inset;
        const int b = bottom - inset;
        canvas.PenColor = Color::system(topLeft);
        canvas.Line({l, b}, {l, t});
        canvas.Line({l, t}, {r, t});
        canvas.PenColor = Color::system(bottomRight);
        canvas.Line({r, t}, {r, b});
        canvas.Line({r, b}, {l - 1, b});
    };
    edge(0, SystemColor::ButtonShadow, SystemColor::ButtonHighlight);
    edge(1, SystemColor::DarkShadow3D, SystemColor::Light3D);
}

// ---- fold column ----

void MemoPainter::DrawFoldFigure(MemoCanvas &canvas, int line, int row)
{
    // Draws the figure of a single line outside a full paint; row counts screen rows from the top
    // of the text area, as in Paint.
    const Rect text = m_memo.GetTextRect();
    const int height = m_memo.Cell().height;
    const int top = text.top + row * height;
    drawFoldFigure(canvas, line, {text.left, top, text.right, top + height});
}

void MemoPainter::drawFoldFigure(MemoCanvas &canvas, int line, Rect row)
{
    // Read through a const store, since painting has no business changing a line's properties.
    const LineProps *props = std::as_const(m_memo.ActiveLines()).GetLineProp(line);
    if (!hasFoldMarks(props))
        return;
    const CodeFolding &settings = m_memo.GetCodeFolding();
    const int x = m_memo.GetFoldRect().left;
    // All vertical strokes share this x, so the pieces of neighbouring rows join into one line.
    const int guide = x + 6;
    const int boxTop = row.top + (row.Height() - kFoldBox) / 2;
    const int boxBottom = boxTop + kFoldBox;
    const int middle = row.top + row.Height() / 2;
    canvas.PenColor = settings.LineColor();
    canvas.PenWidth = 1;

    // The order of the tests decides for a line with several roles: a region start wins over a
    // region end, and an end over a line merely inside.
    if (props->foldStart) {
        const bool expanded = props->expanded;
        if (props->insideRegion) // inside another region, or ending one: joined from above
            canvas.Line({guide, row.top}, {guide, boxTop});
        // The stroke goes on below an open region. Below a collapsed one it does so only when an
        // enclosing region continues past this line.
        if (expanded || (props->insideRegion && props->foldEndCount == 0))
            canvas.Line({guide, boxBottom}, {guide, row.bottom});
        const ImageRef glyph = expanded ? settings.ExpandGlyph() : settings.CollapsedGlyph();
        // Zero means no glyph is set, and the box is drawn by hand instead.
        if (glyph != 0) {
            const TextExtent size = canvas.ImageSize(glyph);
            const int glyphTop = row.top + (row.Height() - size.height) / 2;
            const int columnRight = x + MemoCore::kFoldColumnWidth;
            // A glyph too wide for the inset of two pixels is squeezed into the full width of the
            // column, so that it does not run into the text.
            if (x + 2 + size.width > columnRight)
                canvas.DrawImage(glyph, {x, glyphTop, columnRight, glyphTop + size.height});
            else
                canvas.DrawImage(glyph, {x + 2, glyphTop, x + 2 + size.width, glyphTop + size.height});
            return;
        }
        canvas.BrushColor = m_memo.Properties.BkColor;
        canvas.Rectangle({x + 2, boxTop, x + 2 + kFoldBox, boxBottom});
        // The horizontal stroke alone reads as minus on an open region; the vertical one added
        // below turns it into plus.
        canvas.Line({x + 4, boxTop + 4}, {x + 9, boxTop + 4});
        if (!expanded)
            canvas.Line({guide, boxTop + 2}, {guide, boxTop + 7});
        return;
    }
    // The region's last line: down to the middle of the row, then a short foot to the right.
    if (props->foldEndCount > 0) {
        canvas.Line({guide, row.top}, {guide, middle});
        canvas.Line({guide, middle}, {x + 12, middle});
        return;
    }
    // Only insideRegion is left here, so the line runs through the full height of the row.
    canvas.Line({guide, row.top}, {guide, row.bottom});
}

// ---- one line ----

void MemoPainter::DrawLine(MemoCanvas &canvas, int line, int row, LexerState &state)
{
    // Does for one line the setup that Paint does once for all rows. The caller passes the lexer
    // state at the start of the line and gets back the state at its end.
    const Rect text = m_memo.GetTextRect();
    const TextExtent cell = m_memo.Cell();
    const int top = text.top + row * cell.height;
    const LexerVocabulary words = m_memo.Vocabulary();
    m_styler = words.Active() ? m_memo.ActiveStyler() : nullptr;
    const Tokenizer tokenizer(words);
    const LineFrame frame{{text.left, top, text.right, top + cell.height},
                          text.left - m_memo.LeftCol() * cell.width, cell, false};
    drawLine(canvas, line, frame, state, tokenizer);
    m_styler = nullptr;
}

void MemoPainter::drawLine(MemoCanvas &canvas, int line, const LineFrame &frame,
                           LexerState &state, const Tokenizer &tokenizer)
{
    const LineStore &lines = m_memo.ActiveLines();
    // A line outside the text gets plain background, and the lexer state is left untouched.
    if (line < 0 || line >= lines.Count()) {
        canvas.BrushColor = m_memo.Properties.BkColor;
        canvas.FillRect(frame.row);
        return;
    }
    const std::string_view lineText = lines.Line(line);
    const MemoFolding &folding = m_memo.Folding();
    const bool collapsed =
        folding.Enabled() && folding.IsFoldStart(line) && !folding.IsLineExpanded(line);
    const bool caption = collapsed && folding.HasFoldCaption(line);

    std::string captionText;
    std::string_view text = lineText;
    m_tokens.clear();
    if (caption) {
        captionText = folding.GetFoldCaption(line);
        text = captionText;
        // The hidden text is still scanned, because printing carries the state straight on to the
        // next line and a comment opened here must reach it. The caption itself becomes one plain
        // token.
        tokenizer.ScanLineState(lineText, state);
        if (!text.empty())
            m_tokens.push_back({0, static_cast<int>(text.size()), TokenClass::Plain});
    } else {
        tokenizer.TokenizeLine(lineText, state, m_tokens);
    }

    // A copy, so the number column can push the text right while the row keeps its full width.
    LineFrame at = frame;
    if (frame.print && m_memo.Properties.Print.PrintLineNumbers)
        at.origin += printNumberColumn(canvas, frame, line);

    // Selection and bracket columns count in the line's own text and would mark the wrong
    // characters of a caption; on paper neither is shown.
    const LineSelection selection = caption || frame.print ? LineSelection{} : selectionOn(line);
    m_bracketColumns.clear();
    if (!caption && !frame.print && m_memo.Properties.BlockShow) {
        for (int index = 0; index < 2; ++index) {
            const BracketHighlight &bracket = m_memo.GetBracketHighlight(index);
            if (bracket.line == line && bracket.column >= 0)
                m_bracketColumns.push_back(bracket.column);
        }
        // Needed by drawBracketed, which walks the columns once from left to right.
        std::sort(m_bracketColumns.begin(), m_bracketColumns.end());
    }

    const int width = at.cell.width;
    // Two measures run side by side: display counts cells on screen, drawnTo counts bytes of text.
    // Tabs and characters of several bytes make them differ.
    int display = 0;
    int drawnTo = 0;
    for (const Token &token : m_tokens) {
        // The rest of the line starts beyond the right edge.
        if (at.origin + display * width >= at.row.right)
            break;
        if (token.start > drawnTo) // bytes no token covers are plain
            drawToken(canvas, at, text, {drawnTo, token.start - drawnTo, TokenClass::Plain},
                      caption, selection, line, display);
        drawToken(canvas, at, text, token, caption, selection, line, display);
        drawnTo = token.start + token.length;
    }
    // When the whole text is scrolled out to the left, its end lies before the row, so the fill
    // starts at the row's left edge.
    const int end = std::max(at.origin + display * width, at.row.left);
    if (end < at.row.right) {
        canvas.BrushColor = rowBackground(line, frame.print);
        canvas.FillRect({end, at.row.top, at.row.right, at.row.bottom});
    }
    // A caption passes an empty text, which makes the extras skip the marks that belong to the
    // hidden line.
    drawLineExtras(canvas, line, at, caption ? std::string_view{} : lineText,
                   collapsed && !caption, display);
}

void MemoPainter::drawLineExtras(MemoCanvas &canvas, int line, const LineFrame &frame,
                                 std::string_view text, bool collapsedWithoutCaption,
                                 int endDisplay)
{
    const MemoProperties &properties = m_memo.Properties;
    const Rect &row = frame.row;
    const int width = frame.cell.width;
    const LineStore &lines = m_memo.ActiveLines();
    const TabRule tabs{m_memo.keepTabs(), m_memo.TabSize()};

    // An empty line has no characters to colour, so a single cell shows that it is selected. The
    // selection's last line is left out, as nothing on it is selected when it is empty, and the
    // cell is dropped once column 0 is scrolled away.
    if (!frame.print && lines.Line(line).empty() && selectionShown()) {
        TextPos first = m_memo.SelStart();
        TextPos last = m_memo.SelEnd();
        MemoCore::OrderPositions(first, last);
        if (!(first == last) && line >= first.y && line < last.y && frame.origin >= row.left) {
            canvas.BrushColor = properties.SelBkColor;
            canvas.FillRect({frame.origin, row.top, frame.origin + width, row.bottom});
        }
    }
    if (collapsedWithoutCaption) {
        const Color lineColor = m_memo.GetCodeFolding().LineColor();
        // The box with three dots stands for the hidden lines: it spans 5 to 30 pixels past the
        // end of the text, with dots two pixels wide at 9, 17 and 25.
        const int x = frame.origin + endDisplay * width;
        const int middle = row.top + row.Height() / 2;
        canvas.PenColor = lineColor;
        canvas.PenWidth = 1;
        canvas.BrushColor = properties.BkColor;
        canvas.Rectangle({x + 5, row.top + 2, x + 30, row.bottom - 2});
        canvas.BrushColor = lineColor;
        for (const int dot : {9, 17, 25})
            canvas.FillRect({x + dot, middle - 1, x + dot + 2, middle + 1});
    }
    if (text.empty() && !collapsedWithoutCaption)
        return;
    const LineProps *props = lines.GetLineProp(line);
    if (props && !props->checkerMarks1.empty()) {
        // Error ranges: a start column in the first list, its length in the second.
        const std::size_t ranges = std::min(props->checkerMarks1.size(), props->checkerMarks2.size());
        canvas.PenColor = colors::red;
        canvas.PenWidth = 1;
        std::vector<Point> zigzag;
        for (std::size_t k = 0; k < ranges; ++k) {
            const int start = props->checkerMarks1[k];
            const int length = props->checkerMarks2[k];
            if (start < 0 || length <= 0)
                continue;
            // Marks are stored as text offsets and have to be turned into cells. With kept tabs of
            // size 4, offset 1 in a line that begins with a tab is display column 4.
            const int left = std::max(frame.origin + DisplayColumn(text, start, tabs) * width, row.left);
            const int right = std::min(frame.origin + DisplayColumn(text, start + length, tabs) * width,
                                       row.right);
            zigzag.clear();
            // Steps two pixels right each time while y alternates between one and three pixels
            // above the row's bottom.
            for (int x = left, step = 0; x <= right; x += 2, ++step)
                zigzag.push_back({x, row.bottom - 1 - (step % 2) * 2});
            if (zigzag.size() > 1)
                canvas.Polyline(zigzag);
        }
    }
    if (!frame.print && properties.BlockShow && !properties.BlockLineColor.isNone()) {
        canvas.PenColor = properties.BlockLineColor;
        canvas.PenWidth = 1;
        // The columns were collected by drawLine for this same line, so the extras must be drawn
        // before the next line replaces them.
        for (const int column : m_bracketColumns) {
            const int x = frame.origin + DisplayColumn(text, column, tabs) * width;
            if (x >= row.left && x < row.right)
                canvas.Line({x, row.bottom - 2}, {x + width, row.bottom - 2});
        }
    }
}

// ---- tokens ----

Color MemoPainter::rowBackground(int line, bool print) const
{
    // Breakpoint wins over active line, and active line over the plain background. applyTokenStyle
    // uses the same order for the text; if the two differed, the colour would change where the
    // text ends.
    const MemoProperties &properties = m_memo.Properties;
    if (print)
        return properties.BkColor;
    if (m_memo.IsBreakpointLine(line))
        return properties.BreakpointColor;
    if (properties.ActiveLine.ShowActiveLine && line == m_memo.ActiveLine())
        return properties.ActiveLine.ActiveLineColor;
    return properties.BkColor;
}

bool MemoPainter::selectionShown() const
{
    // An open find dialog counts like focus, so that a match stays visible while the user works in
    // the dialog.
    return !m_memo.Properties.HideSelection || m_host.hasFocus() || m_findDialogOpen;
}

MemoPainter::LineSelection MemoPainter::selectionOn(int line) const
{
    if (!selectionShown())
        return {};
    // Ordered copies, since the selection may have been made backwards.
    TextPos first = m_memo.SelStart();
    TextPos last = m_memo.SelEnd();
    MemoCore::OrderPositions(first, last);
    if (first == last || line < first.y || line > last.y)
        return {};
    const int from = line == first.y ? first.x : 0;
    const int to = line == last.y ? last.x : INT_MAX;
    return {from < to, from, to};
}

// Builds the look in layers, where the later one wins: the memo's font and background, the token's
// style, the active line, the breakpoint, and last the caption colour. Canvas font and brush are
// set only at the end.
void MemoPainter::applyTokenStyle(MemoCanvas &canvas, const Token &token, bool caption, int line,
                                  bool print) const
{
    const MemoProperties &properties = m_memo.Properties;
    FontValue font = memoFont();
    Color background = properties.BkColor;
    const auto charStyle = [&](const CharStyle &style) {
        font.FontColor = style.TextColor;
        font.Style = style.Style;
        // A style without a background of its own keeps the one chosen so far.
        if (!style.BkColor.isNone())
            background = style.BkColor;
    };
    // A style that cannot be read leaves the memo's font and background.
    const auto elementStyle = [&](int index) {
        if (!m_styler || index < 0 || index >= m_styler->AllStyles().Count())
            return;
        const ElementStyle &style = m_styler->AllStyles()[index];
        font.FontColor = style.Font().FontColor;
        font.Style = style.Font().Style;
        background = style.BGColor().isNone() ? properties.BkColor : style.BGColor();
    };
    switch (token.kind) {
    case TokenClass::Plain: break;
    case TokenClass::Comment:
        if (m_styler)
            charStyle(m_styler->CommentStyle());
        break;
    case TokenClass::Number:
        if (m_styler)
            charStyle(m_styler->NumberStyle());
        break;
    case TokenClass::String:
    case TokenClass::Keyword:
    case TokenClass::Symbol: elementStyle(token.element); break;
    case TokenClass::Url: charStyle(properties.UrlStyle); break;
    }
    if (!print) {
        // ActiveLineTextColor is kept but the text keeps its colour on the active line.
        if (properties.ActiveLine.ShowActiveLine && line == m_memo.ActiveLine())
            background = properties.ActiveLine.ActiveLineColor;
        if (m_memo.IsBreakpointLine(line)) {
            font.FontColor = properties.BreakpointTextColor;
            background = properties.BreakpointColor;
        }
    }
    // Applied after the breakpoint colours, so a caption keeps the fold colour for its text even
    // on such a line.
    if (caption)
        font.FontColor = m_memo.GetCodeFolding().LineColor();
    canvas.Font = font;
    canvas.BrushColor = background;
}

void MemoPainter::drawToken(MemoCanvas &canvas, const LineFrame &frame, std::string_view text,
                            const Token &token, bool caption, const LineSelection &selection,
                            int line, int &display)
{
    const int from = token.start;
    // Cut to the text, as a token may reach past its end; one that is empty after that draws
    // nothing.
    const int to = std::min(token.start + token.length, static_cast<int>(text.size()));
    if (from >= to)
        return;
    // Includes the test of m_styler, which drawRun relies on when it calls the styler without
    // checking.
    const bool customDraw = token.customDraw && token.kind == TokenClass::Keyword && m_styler;
    applyTokenStyle(canvas, token, caption, line, frame.print);

    // Both start at the token's end, so without a selection the first part is the whole token and
    // the other two are empty. For a token from 4 to 10 and a selection from 6 to 8 the parts are
    // 4 to 6, 6 to 8 and 8 to 10.
    int selFrom = to;
    int selTo = to;
    if (selection.any && selection.from < to && selection.to > from) {
        selFrom = std::max(from, selection.from);
        selTo = std::min(to, selection.to);
    }
    // The part ahead of the selection, the whole token when none of it is selected.
    if (from < selFrom && !m_memo.LinePaintHook) {
        drawBracketed(canvas, frame, text, from, selFrom, display, customDraw);
    } else if (from < selFrom) {
        // With a hook the part is first measured without drawing, which gives the column where the
        // following text must begin.
        int after = display;
        drawRun(canvas, frame, text, from, selFrom, after, false, false);
        bool drawn = false;
        // The hook is not called for a part that lies wholly left of the view.
        if (frame.origin + after * frame.cell.width > frame.row.left) {
            std::string part(text.substr(static_cast<std::size_t>(from),
                                         static_cast<std::size_t>(selFrom - from)));
            // The hook works on its own copy. Comparing it with the original tells whether the
            // normal drawing with bracket marks is still right.
            const std::string original = part;
            m_memo.LinePaintHook(canvas, part);
            if (part != original) { // a changed text no longer has the line's brackets
                int at = display;
                drawRun(canvas, frame, part, 0, static_cast<int>(part.size()), at, false);
                drawn = true;
            }
        }
        if (!drawn) {
            int at = display;
            drawBracketed(canvas, frame, text, from, selFrom, at, customDraw);
        }
        // Moves on by the width of the original part even if the hook changed the text, so
        // everything after it stays in its column.
        display = after;
    }
    if (selFrom < selTo) {
        canvas.Font.FontColor = m_memo.Properties.SelColor;
        canvas.BrushColor = m_memo.Properties.SelBkColor;
        drawBracketed(canvas, frame, text, selFrom, selTo, display, customDraw);
    }
    if (selTo < to) {
        // The selection colours are still on the canvas and have to be replaced by the token's
        // own.
        applyTokenStyle(canvas, token, caption, line, frame.print);
        drawBracketed(canvas, frame, text, selTo, to, display, customDraw);
    }
}

void MemoPainter::drawBracketed(MemoCanvas &canvas, const LineFrame &frame,
                                std::string_view text, int from, int to, int &display,
                                bool customDraw)
{
    // With brackets at 3 and 7 in a token from 0 to 10 the runs are 0-3, 3-4, 4-7, 7-8 and 8-10. A
    // column listed twice is drawn once, as from has already moved past it.
    for (const int column : m_bracketColumns) {
        if (column < from || column >= to)
            continue;
        drawRun(canvas, frame, text, from, column, display, customDraw);
        // Kept and put back, since the brush may be the selection's or a breakpoint's and the text
        // after the bracket needs it again.
        const Color brush = canvas.BrushColor;
        canvas.BrushColor = m_memo.Properties.BlockColor;
        // Covers all bytes of the bracket character, at least one, without leaving the range.
        const int end = std::min(column + std::max(CharLength(text, column), 1), to);
        drawRun(canvas, frame, text, column, end, display, customDraw);
        canvas.BrushColor = brush;
        from = end;
    }
    drawRun(canvas, frame, text, from, to, display, customDraw);
}

// Walks the text by characters, each taking one cell however many bytes it has, and collects
// visible ones into runs that go to the canvas in one call. A tab ends the run. With tab size 4,
// "ab", a tab and "c" starting at column 0 give a run at 0, a filled gap up to 4 and a run at 4,
// and display ends at 5. With draw false only display changes.
void MemoPainter::drawRun(MemoCanvas &canvas, const LineFrame &frame, std::string_view text,
                          int from, int to, int &display, bool customDraw, bool draw)
{
    const int width = frame.cell.width;
    const Rect &row = frame.row;
    const bool keepTabs = m_memo.keepTabs();
    const int tabSize = std::max(m_memo.TabSize(), 1);
    // Negative means that no run is open; runDisplay is the column where the open one began.
    int runStart = -1;
    int runDisplay = 0;
    const auto flush = [&](int end) {
        if (runStart < 0)
            return;
        if (draw) {
            m_display.clear();
            AppendDisplayUtf8(text.substr(static_cast<std::size_t>(runStart),
                                          static_cast<std::size_t>(end - runStart)),
                              m_display);
            // Tabs reach this point only when they are not kept as tab stops; each then shows as
            // one blank cell.
            std::replace(m_display.begin(), m_display.end(), '\t', ' ');
            const int x = frame.origin + runDisplay * width;
            if (customDraw)
                m_styler->DrawKeyword(canvas, m_display, x, row.top);
            else
                canvas.TextOut(x, row.top, m_display);
        }
        runStart = -1;
    };
    int at = from;
    while (at < to) {
        const int x = frame.origin + display * width;
        if (x >= row.right) // the rest lies beyond the text area
            break;
        if (keepTabs && text[static_cast<std::size_t>(at)] == '\t') {
            flush(at);
            // The next multiple of the tab size, always at least one cell on: with size 4, column
            // 5 goes to 8 and column 8 to 12.
            const int next = (display / tabSize + 1) * tabSize;
            // A tab can begin left of the view and end inside it, so its fill is cut to the row.
            const int left = std::max(x, row.left);
            const int right = std::min(frame.origin + next * width, row.right);
            if (draw && left < right)
                canvas.FillRect({left, row.top, right, row.bottom});
            display = next;
            ++at;
            continue;
        }
        // At least one byte, so the loop advances whatever the character lookup returns, and never
        // past the end of the range.
        const int length = std::clamp(CharLength(text, at), 1, to - at);
        // Characters scrolled out to the left are counted but not drawn. The origin is shifted by
        // whole cells, so no character is cut in half at this edge.
        if (x < row.left) {
            flush(at);
        } else if (runStart < 0) {
            runStart = at;
            runDisplay = display;
        }
        ++display;
        at += length;
    }
    flush(at);
    if (at < to && !draw) // measuring past the edge: the rest is out of sight anyway
        display += to - at;
}

// ---- printing ----

MemoPainter::PrintLayout MemoPainter::printLayout(MemoCanvas &canvas, int pageWidth,
                                                  int pageHeight) const
{
    // With a page 800 high, margins of 50 at top and bottom and a line height of 16, 700 pixels
    // remain; a page number and a title take 16 each, and 668 / 16 gives 41 lines.
    const PrintOptions &options = m_memo.Properties.Print;
    canvas.Font = memoFont();
    PrintLayout layout;
    layout.area = {options.MarginLeft, options.MarginTop, pageWidth - options.MarginRight,
                   pageHeight - options.MarginBottom};
    // At least 1, because the height is used as a divisor below.
    layout.lineHeight = std::max(canvas.TextSize("gh").height + 2, 1);
    int usable = layout.area.Height();
    if (options.PageNr)
        usable -= layout.lineHeight;
    layout.titleTop = layout.area.top;
    layout.firstLineTop = layout.area.top;
    if (!options.Title.empty()) {
        usable -= layout.lineHeight;
        // The title takes its line at the top and moves the text down; the page number only
        // shortens the usable height, which keeps the bottom line free.
        layout.firstLineTop += layout.lineHeight;
    }
    // Margins or a font that leave less than one line still print one line a page.
    layout.linesPerPage = std::max(usable / layout.lineHeight, 1);
    return layout;
}

int MemoPainter::GetPrintPageCount(MemoCanvas &canvas, int pageWidth, int pageHeight)
{
    const PrintLayout layout = printLayout(canvas, pageWidth, pageHeight);
    // Rounds up: at 41 lines a page, 41 lines make 40 / 41 + 1 = 1 page and 42 lines make 2.
    return (m_memo.LineCount() - 1) / layout.linesPerPage + 1;
}

int MemoPainter::printNumberColumn(MemoCanvas &canvas, const LineFrame &frame, int line)
{
    const GutterSettings &gutter = m_memo.Properties.Gutter;
    const auto numberText = [&](int number) {
        std::string text = gutter.ShowLeadingZeros ? m_gutter.LineNumberText(number)
                                                   : std::to_string(number);
        return DisplayUtf8(text + gutter.NumberSuffix);
    };
    FontValue font = memoFont();
    // Black, without font styles and on no background, whatever the memo's own colours are.
    font.FontColor = colors::black;
    font.Style = FontStyles();
    canvas.Font = font;
    canvas.BrushColor = Color::none();
    // Printed lines may be a part of a text, numbered from where they stand in it.
    const int start = gutter.LineNumberStart;
    // Measured on the number of the text's last line, so the text starts at the same x on every
    // page. With 250 lines numbered from 1 the widest text is that of 250.
    const int width = canvas.TextSize(numberText(m_memo.LineCount() + start - 1)).width;
    canvas.DrawText({frame.origin, frame.row.top, frame.origin + width, frame.row.bottom},
                    numberText(line + start), TextAlign::Right);
    // The extra cell keeps the numbers apart from the text.
    return width + frame.cell.width;
}

// Pages count from 1, and anything lower prints the lines of the first page. Each text line takes
// one printed row, including those hidden in collapsed regions, which is also what
// GetPrintPageCount counts.
void MemoPainter::PrintPage(MemoCanvas &canvas, int pageWidth, int page, int pageHeight)
{
    const PrintOptions &options = m_memo.Properties.Print;
    canvas.Font = memoFont();
    // Measured on this canvas, because the memo's own cell size is that of the screen.
    m_printCell = {canvas.TextSize("W").width, canvas.TextSize("H").height};
    const PrintLayout layout = printLayout(canvas, pageWidth, pageHeight);
    const Rect &area = layout.area;
    const int lineHeight = layout.lineHeight;

    if (!options.Title.empty()) {
        canvas.BrushColor = Color::none();
        canvas.DrawText({area.left, layout.titleTop, area.right, layout.titleTop + lineHeight},
                        DisplayUtf8(options.Title), TextAlign::Center);
    }
    LineStore &lines = m_memo.ActiveLines();
    const int count = lines.Count();
    const long long firstLine = static_cast<long long>(std::max(page, 1) - 1) * layout.linesPerPage;
    if (firstLine < count) {
        const int first = static_cast<int>(firstLine);
        const int last = static_cast<int>(std::min<long long>(firstLine + layout.linesPerPage, count));
        const LexerVocabulary words = m_memo.Vocabulary();
        m_styler = words.Active() ? m_memo.ActiveStyler() : nullptr;
        const Tokenizer tokenizer(words);
        // Taken from the cache and not from an earlier page, so pages can be printed in any order
        // and one that starts inside a comment is still coloured right.
        LexerState state = m_memo.LexerCache().ComputeLineState(lines, words, first);
        int y = layout.firstLineTop;
        for (int line = first; line < last; ++line, y += lineHeight) {
            const LineFrame frame{{area.left, y, area.right, y + lineHeight}, area.left,
                                  m_printCell, true};
            drawLine(canvas, line, frame, state, tokenizer);
        }
        m_styler = nullptr;
    }
    if (options.PageNr) {
        // Set again, as the last line drawn leaves the font of its last token on the canvas.
        canvas.Font = memoFont();
        canvas.BrushColor = Color::none();
        canvas.DrawText({area.left, area.bottom - lineHeight, area.right, area.bottom},
                        DisplayUtf8(options.PagePrefix + " " + std::to_string(page)),
                        TextAlign::Center);
    }
}

} // namespace qvx
