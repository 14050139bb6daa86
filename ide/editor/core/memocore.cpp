/*
 * Keeps an editor control's caret, selection, scroll place, folding regions and active line in
 * step with the text it shows. Text and undo steps are reached through ActiveLines and ActiveUndo,
 * which choose between an attached source and the control's own. Caret moves go through SetCurY
 * and SetCurX, which bound the position, scroll, tell the handlers and post a caret update that
 * UpdateCaret later works out. Changes in the store come back through LinesChanged, unless a pause
 * holds them off. Fold rescans are deferred: caret changes mark one pending, and runPendingRescan
 * takes the cheapest way the change counts allow.
 */
#include "ide/editor/core/memocore.h"

#include <algorithm>
#include <utility>

#include "ide/editor/core/foldscan.h"
#include "ide/editor/core/memoerror.h"
#include "ide/editor/core/refreshpause.h"
#include "platform/flagscope.h"

namespace qvx {

namespace {

constexpr int kUndoLimitMax = 100;

} // namespace

// The empty first line is added before the control becomes the store's owner, so the store does
// not call back into a control still being built. The gutter click handler is just a default and
// can be replaced.
MemoCore::MemoCore(MemoHost &host, const FontMetrics &metrics)
    : m_host(host), m_source([this] { sourceGone(); }), m_cell(CellSize(metrics))
{
    m_ownLines.Add("");
    m_ownLines.SetOwner(this);
    m_ownUndo.SetControl(&m_undoPort);
    OnGutterClick = [this](int line) { SetCurY(line); };
}

// The source is detached while the control is still whole. The own store is a member and outlives
// this body, so its owner is cleared to keep it from calling a control that is gone.
MemoCore::~MemoCore()
{
    if (MemoSource *source = m_source.get())
        source->AttachMemo(nullptr);
    m_ownLines.SetOwner(nullptr);
}

// ---- text model and properties ----

LineStore &MemoCore::ActiveLines() const
{
    // The cast lets const methods share this one way to the text. Don't keep the reference across
    // a source swap, after which another store is active.
    if (MemoSource *source = m_source.get())
        return source->Lines();
    return const_cast<LineStore &>(m_ownLines);
}

UndoList &MemoCore::ActiveUndo()
{
    if (MemoSource *source = m_source.get())
        return source->GetUndoList();
    return m_ownUndo;
}

void MemoCore::ensureOneLine()
{
    // A store may be empty, but the caret needs a line to stand on, so code about to edit or move
    // calls this first.
    if (ActiveLines().Count() == 0)
        ActiveLines().Add("");
}

void MemoCore::SetTabSize(int size)
{
    // A negative size becomes 0, so tabRule's users have to cope with a tab size of 0.
    m_tabSize = std::max(size, 0);
    m_host.invalidateAll();
}

void MemoCore::SetUndoLimit(int limit)
{
    // Sets the limit of the control's own list, not that of an attached source. The range is 1 to
    // 100, so 0 becomes 1 and 500 becomes 100.
    m_ownUndo.SetLimit(std::clamp(limit, 1, kUndoLimitMax));
}

void MemoCore::SetScrollBars(ScrollBars bars)
{
    m_scrollBars = bars;
    UpdateScrollBars();
}

void MemoCore::SetUseStyler(bool use)
{
    m_styling.SetUseStyler(use);
    ++m_stylerGeneration;
    DropLexerCache();
    m_host.invalidateAll();
}

void MemoCore::SetMemoChecker(MemoChecker *checker)
{
    m_checker.reset(checker);
    if (checker)
        checker->SetMemo(this);
}

void MemoCore::SetFont(const MemoFont &font, const FontMetrics &metrics)
{
    // The cell size must be replaced before the scroll bars are updated, because the visible rows
    // and columns are counted in cells.
    m_font = font;
    m_cell = CellSize(metrics);
    UpdateScrollBars();
    m_host.invalidateAll();
}

bool MemoCore::GetModified()
{
    // The flag belongs to the active undo list, so swapping the source swaps the modified state as
    // well.
    return ActiveUndo().Modified();
}

void MemoCore::SetModified(bool modified)
{
    ActiveUndo().SetModified(modified);
}

void MemoCore::DropLexerCache()
{
    // Clears the states kept per line and the one kept for the top line. The new generation also
    // tells runPendingRescan that its regions came from outdated styling, even if the text has not
    // changed.
    ActiveLines().InvalidateLexerStates();
    m_lexerCache.DropTopLineState();
    ++m_stylerGeneration;
}

// ---- the source swap ----

void MemoCore::SetMemoSource(MemoSource *source)
{
    if (source == m_source.get())
        return;
    // The old source is detached while it is still the active one, so the view it saves belongs to
    // its own text.
    if (MemoSource *current = m_source.get())
        current->AttachMemo(nullptr);
    m_source.reset(source);
    // The new source and its styling are in place before AttachMemo, because a view it restores is
    // clamped against ActiveLines.
    m_styling.SetActiveSource(source);
    ++m_stylerGeneration;
    int saved = 0;
    if (source) {
        // Read before attaching, as attaching and updating the bars can move the scroll position.
        saved = source->SavedVertScrollPos();
        source->AttachMemo(this);
    } else {
        // The caret and selection still hold places in the old source's text and may lie past the
        // end of the control's own lines.
        clampView();
    }
    UpdateScrollBars();
    if (source) {
        // The bar is set to 0 and back so that it redraws at the restored place.
        SetVertScrollPos(0);
        SetVertScrollPos(saved);
        UpdateScrollBars();
    }
}

// The source was destroyed while shown: the control shows its own lines again.
void MemoCore::sourceGone()
{
    m_styling.SetActiveSource(nullptr);
    ++m_stylerGeneration;
    clampView();
    UpdateScrollBars();
    m_host.invalidateAll();
}

void MemoCore::clampView()
{
    const int last = std::max(ActiveLines().Count() - 1, 0);
    const auto clampPos = [&](TextPos &pos) {
        pos.y = std::clamp(pos.y, 0, last);
        pos.x = std::max(pos.x, 0);
    };
    clampPos(m_caret);
    clampPos(m_selStart);
    clampPos(m_selEnd);
    clampPos(m_extendPoint);
    m_topLine = std::clamp(m_topLine, 0, last);
}

ViewState MemoCore::SaveViewState() const
{
    // Filled by position, so this order has to match the fields of ViewState.
    return {m_caret.x, m_caret.y, m_leftCol, m_topLine,
            m_selStart.x, m_selStart.y, m_selEnd.x, m_selEnd.y};
}

void MemoCore::RestoreViewState(const ViewState &view)
{
    m_caret = {view.caretX, view.caretY};
    m_leftCol = std::max(view.leftCol, 0);
    m_topLine = view.topLine;
    m_selStart = {view.selStartX, view.selStartY};
    m_selEnd = {view.selEndX, view.selEndY};
    // The moving end is not part of the saved view. Taking the selection's end for it lets Shift
    // moves go on extending when the caret stands there.
    m_extendPoint = m_selEnd;
    clampView();
}

void MemoCore::SetVertScrollPos(int position)
{
    // Moves the bar alone; the top line stays where it is.
    m_vertScroll.position = std::max(position, 0);
    m_host.setScrollBars(m_horzScroll, m_vertScroll);
}

// ---- caret ----

bool MemoCore::placeCaretX(int column)
{
    // Puts the caret on its line at the column asked for, or the nearest one allowed, and tells
    // whether the column changed. It neither scrolls nor calls the caret handlers; that is left to
    // the callers.
    LineStore &lines = ActiveLines();
    const int line = m_caret.y;
    if (column < 0)
        column = 0;
    int length = lines.LineLength(line);
    if (lines.Count() == 0) {
        // Padding records no undo step, as in the control it stands in for.
        lines.Add(Properties.AutoExpand && changeable() ? std::string(std::size_t(column), ' ')
                                                        : std::string());
        length = lines.LineLength(0);
    }
    // For a line of 5 characters and column 9, AutoExpand on changeable text adds 4 blanks and
    // keeps column 9. Otherwise the caret goes to column 5.
    if (column > length) {
        if (Properties.AutoExpand && changeable()) {
            FoldWatch watch(*this); // padding blanks make no word
            lines.Put(line, std::string(lineAt(line)) + std::string(std::size_t(column - length), ' '));
        } else {
            column = length;
        }
    }
    // The line is read again, since padding may have replaced its text.
    column = CharStart(lineAt(line), column);
    const bool changed = column != m_caret.x;
    m_caret.x = column;
    return changed;
}

void MemoCore::SetCurX(int column)
{
    if (column == m_caret.x)
        return;
    if (column < 0) {
        if (m_caret.y > 0) {
            SetCurY(lineOfRow(rowOf(m_caret.y) - 1));
            column = ActiveLines().LineLength(m_caret.y);
        } else {
            column = 0;
        }
    }
    {
        RefreshPause pause(m_refresh);
        // Under strict scrolling without a horizontal bar the caret never leaves the view,
        // so the jump to a column past the longest line does not scroll either.
        const bool strict = Properties.Scrolling == ScrollMode::Strict && !horizontalAllowed();
        // Scrolls ahead so that the column becomes the right edge: column 100 in a view of 60
        // columns gives a left column of 40.
        if (column > ActiveLines().LongestLine() && !strict)
            m_leftCol = std::max(column - VisibleColumns(), 0);
        // While refresh is paused LinesChanged returns at once, so padding the line does not
        // scroll or repaint with the caret half moved.
        placeCaretX(column);
    }
    MakeCaretVisible();
    UpdateScrollBars();
    if (OnStatusChange)
        OnStatusChange();
    postCaret();
    DoCursorChange();
    // Reports the column reached, which can be less than the one asked for.
    if (OnColumnChange)
        OnColumnChange(m_caret.x);
}

void MemoCore::postCaret()
{
    // While the caret is hidden there is nothing to move. Otherwise the pending flag makes
    // UpdateCaret finish painting before it places the caret.
    if (!m_caretShown)
        return;
    m_flushPending = true;
    m_host.postCaretUpdate(true);
}

void MemoCore::trimTrailing(int line)
{
    LineStore &lines = ActiveLines();
    const std::string_view text = lines.Line(line);
    if (text.empty() || !IsTrailingWhite(text.back()))
        return;
    // A line that continues on the next one by word wrap keeps its trailing white space, which
    // stands in the middle of the unwrapped line.
    if (const LineProps *next = lines.GetLineProp(line + 1); next && next->wrapContinuation)
        return;
    std::size_t end = text.size();
    while (end > 0 && IsTrailingWhite(text[end - 1]))
        --end;
    FoldWatch watch(*this); // trailing white space ends no word
    lines.Put(line, std::string(text.substr(0, end)));
}

void MemoCore::SetCurY(int line)
{
    if (line == m_caret.y)
        return;
    ensureOneLine();
    LineStore &lines = ActiveLines();
    line = std::clamp(line, 0, lines.Count() - 1);
    // Set before the caret moves, so DoCursorChange finds the active line already right and
    // OnActiveLineChange is not called there as well as below.
    if (Properties.ActiveLine.ActiveLineAtCursor)
        SetActiveLine(line);
    const int old = m_caret.y;
    m_caret.y = line;
    // The line left behind is trimmed after the caret has moved off it. The test also guards
    // against an old line that no longer exists in the text.
    if (old != line && old >= 0 && old < lines.Count()) {
        HideParameterHint();
        RefreshPause pause(m_refresh);
        if (Properties.TrimTrailingSpaces && changeable())
            trimTrailing(old);
    }
    const int column = m_caret.x;
    {
        // The column is carried to the new line under that line's limits: from column 20 onto a
        // line of 8 characters it becomes 8 without AutoExpand. The old column is not remembered
        // for the next move.
        RefreshPause pause(m_refresh);
        placeCaretX(column);
    }
    MakeCaretVisible();
    UpdateScrollBars();
    if (OnStatusChange)
        OnStatusChange();
    postCaret();
    DoCursorChange();
    if (m_caret.x != column && OnColumnChange)
        OnColumnChange(m_caret.x);
    if (Properties.ActiveLine.ActiveLineAtCursor && OnActiveLineChange)
        OnActiveLineChange(m_caret.y);
    // Last, after the trimming and the handlers, so one rescan covers the changes they made.
    runPendingRescan();
}

// The rescan reads the whole text; its result changes only with the text or the styler, so
// a caret move over an unchanged text runs none.
void MemoCore::runPendingRescan()
{
    if (!m_rescanPending)
        return;
    m_rescanPending = false;
    const LineStore &lines = ActiveLines();
    // The counts below mean something only against the same store, styler and styling generation.
    // If one of these differs, the regions are scanned anew from the whole text.
    const bool sameBase = lines.Serial() == m_rescanSerial && ActiveStyler() == m_rescanStyler &&
                          m_stylerGeneration == m_rescanStylerGeneration;
    if (sameBase && lines.ChangeCount() == m_rescanChangeCount)
        return;
    // Every change since was watched and none could change a region: the regions moved with
    // their lines and are what a rescan would find.
    const LineStore::ChangeSpan &span = lines.Changes();
    // The store's span of changed lines can be used if it began at the last scan and has not been
    // widened to the whole text.
    const bool spanned = sameBase && !span.whole && lines.ChangesSince() == m_scanChangeCount;
    // A watched count equal to the change count means that no change went past the fold watch. If
    // the span can't be used, the regions are left alone and the span is not reset.
    if (sameBase && !m_foldDirty && lines.ChangeCount() == m_foldWatchedCount) {
        m_rescanChangeCount = lines.ChangeCount();
        if (spanned) {
            if (!span.empty())
                m_folding.FollowChangedLines(span.first, span.end, span.delta);
            ActiveLines().ResetChanges();
            m_scanChangeCount = lines.ChangeCount();
        }
        return;
    }
    // Every change since the last scan is in the store's span: rescan around it.
    if (spanned) {
        if (!span.empty())
            m_folding.RescanChangedLines(span.first, span.end, span.delta);
        noteRescan();
        return;
    }
    RescanFoldRegions();
}

void MemoCore::RescanFoldRegions()
{
    m_folding.RescanFoldRegions();
    noteRescan();
}

void MemoCore::noteRescan()
{
    // Records what the regions now correspond to. Call it right after a scan, before further
    // changes, as runPendingRescan takes these values as proof that nothing is outdated.
    LineStore &lines = ActiveLines();
    lines.ResetChanges();
    // Taken together with the emptied span: as long as the store's ChangesSince equals this count,
    // the span holds each change made after this scan.
    m_scanChangeCount = lines.ChangeCount();
    m_rescanSerial = lines.Serial();
    m_rescanChangeCount = lines.ChangeCount();
    m_rescanStyler = ActiveStyler();
    m_rescanStylerGeneration = m_stylerGeneration;
    m_foldDirty = false;
    m_foldWatchedCount = lines.ChangeCount();
    ++m_rescans;
}

void MemoCore::MoveCaret(int column, int line, bool shift)
{
    // Decided before the caret moves. Shift extends only if the caret stands at the selection's
    // moving end; anywhere else the old selection is dropped.
    const bool extend = shift && m_caret == m_extendPoint;
    // The line goes first, because SetCurX limits or pads the column on the line the caret is then
    // on.
    SetCurY(line);
    SetCurX(column);
    if (extend)
        ExtendSelectionToCaret();
    else
        ResetSelection();
}

void MemoCore::RefreshCursor()
{
    // Brings the caret back into the text after the lines under it have changed, without scrolling
    // to it or telling the caret handlers.
    ensureOneLine();
    const int column = m_caret.x;
    m_caret.y = std::clamp(m_caret.y, 0, ActiveLines().Count() - 1);
    {
        RefreshPause pause(m_refresh);
        placeCaretX(column);
    }
    UpdateScrollBars();
    m_host.invalidateAll();
}

void MemoCore::DoCursorChange()
{
    // Edits place the caret themselves (a Return, a joined line, an undo): the active line
    // follows it here as it does a caret move.
    if (Properties.ActiveLine.ActiveLineAtCursor && m_activeLine >= 0 && m_activeLine != m_caret.y) {
        SetActiveLine(m_caret.y);
        if (OnActiveLineChange)
            OnActiveLineChange(m_caret.y);
    }
    // The scan is only marked here; SetCurY runs it at its end, so a row of caret changes costs
    // one scan.
    m_rescanPending = true;
    // The old highlights go at once, with line -1 for none, and the timer leaves the search for
    // new ones until later.
    SetBracketHighlight(0, -1, 0, 0);
    SetBracketHighlight(1, -1, 0, 0);
    m_host.startTimer(MemoTimer::Bracket, kBracketDelay);
    refreshParameterHint();
    if (OnCursorChange)
        OnCursorChange();
}

LexerVocabulary MemoCore::Vocabulary() const
{
    return LexerVocabulary(ActiveStyler(), UseStyler(), Properties.CaseSensitive,
                           Properties.UrlAware);
}

void MemoCore::SetBracketHighlight(int index, int line, int column, int length)
{
    // Index 0 is the first highlight, and any other index is the second, so a wrong index can't
    // reach outside the array.
    BracketHighlight &bracket = m_brackets[index == 0 ? 0 : 1];
    const BracketHighlight next{line, column, length};
    if (bracket == next)
        return;
    const int count = ActiveLines().Count();
    // The old row is repainted to remove the highlight and the new one to show it. Either line may
    // lie outside the text, the old one after a deletion, and is then skipped.
    if (bracket.line >= 0 && bracket.line < count)
        m_host.invalidateRows(rowOf(bracket.line), rowOf(bracket.line));
    bracket = next;
    if (line >= 0 && line < count)
        m_host.invalidateRows(rowOf(line), rowOf(line));
}

const BracketHighlight &MemoCore::GetBracketHighlight(int index) const
{
    return m_brackets[index == 0 ? 0 : 1];
}

bool MemoCore::horizontalAllowed() const
{
    return m_scrollBars == ScrollBars::Horizontal || m_scrollBars == ScrollBars::Both;
}

bool MemoCore::verticalAllowed() const
{
    return m_scrollBars == ScrollBars::Vertical || m_scrollBars == ScrollBars::Both;
}

void MemoCore::MakeCaretVisible()
{
    // At least one row and column, so that the sums also work for a window too small to show a
    // whole cell.
    const int columns = std::max(VisibleColumns(), 1);
    const int rows = std::max(VisibleRows(), 1);
    const int oldLeft = m_leftCol;
    const int oldTop = rowOf(m_topLine);
    bool changed = false;
    const int display = CharToDisplayCol(m_caret.x, m_caret.y);
    if (display < m_leftCol) {
        // Leaves two columns of text left of the caret: display column 10 gives a left column of
        // 8.
        m_leftCol = std::max(display - 2, 0);
        changed = true;
    }
    const int lastColumn = m_leftCol + columns - 1;
    if (display > lastColumn) {
        // Under strict scrolling without a horizontal bar the caret is pulled back to the last
        // visible column. Otherwise the view scrolls two columns further than needed: with 80
        // columns from 0 and the caret at 85, the left column becomes 85 - 79 + 2 = 8.
        if (Properties.Scrolling == ScrollMode::Strict && !horizontalAllowed()) {
            m_caret.x = DisplayToCharCol(lastColumn, m_caret.y);
        } else {
            m_leftCol = std::max(m_leftCol + display - lastColumn + 2, 0);
        }
        changed = true;
    }
    const int caretRow = rowOf(m_caret.y);
    const int topRow = rowOf(m_topLine);
    if (caretRow < topRow) {
        m_topLine = lineOfRow(caretRow);
        changed = true;
    } else if (caretRow > topRow + rows - 1) {
        // The same choice for rows. With 20 rows and the caret on row 30, the top row becomes 30 -
        // 20 + 1 = 11, which puts the caret on the last one.
        if (Properties.Scrolling == ScrollMode::Strict && !verticalAllowed())
            m_caret.y = lineOfRow(topRow + rows - 1);
        else
            m_topLine = lineOfRow(caretRow - rows + 1);
        changed = true;
    }
    if (changed) {
        if (OnTopLeftChanged)
            OnTopLeftChanged();
        // The distance is in visible rows, not lines, so collapsed lines between the old and new
        // top do not count.
        m_host.scrollText(rowOf(m_topLine) - oldTop, m_leftCol - oldLeft);
    }
}

CaretUpdate MemoCore::UpdateCaret(bool show)
{
    // Works out what the view must do to its caret since the last call: hide, move, show or
    // nothing. It records the new state as seen, so the caller has to carry out each answer.
    CaretUpdate update;
    // Pending painting is finished first, even if the caret turns out not to have changed.
    if (m_flushPending) {
        m_flushPending = false;
        m_host.flushPaint();
    }
    const bool visible = show && m_host.hasFocus() && !Properties.HiddenCaret;
    if (visible == m_caretSeen.visible && m_leftCol == m_caretSeen.leftCol &&
        m_caret.y == m_caretSeen.curY && m_caret.x == m_caretSeen.curX &&
        m_topLine == m_caretSeen.topLine)
        return update;
    if (!visible) {
        update.hide = m_caretShown;
        m_caretShown = false;
    } else {
        const int column = CharToDisplayCol(m_caret.x, m_caret.y) - m_leftCol;
        const Rect cell = CellRect(column, rowOf(m_caret.y) - rowOf(m_topLine));
        const Point position{cell.left, cell.top + 1};
        // The pixel position outlives a hidden caret, so one that comes back at the same place is
        // shown without a move.
        if (position != m_caretSeen.position) {
            update.move = true;
            update.position = position;
            m_caretSeen.position = position;
        }
        update.show = !m_caretShown;
        m_caretShown = true;
    }
    m_caretSeen.visible = visible;
    m_caretSeen.leftCol = m_leftCol;
    m_caretSeen.curX = m_caret.x;
    m_caretSeen.curY = m_caret.y;
    m_caretSeen.topLine = m_topLine;
    return update;
}

// ---- selection ----

void MemoCore::ResetSelection()
{
    // Also moves the anchor and the moving end to the caret, so that the next Shift move starts a
    // selection here. The handler and the repaint are spared if nothing was selected.
    const bool had = m_selStart != m_selEnd;
    m_selStart = m_selEnd = m_extendPoint = m_caret;
    if (had) {
        if (OnSelectionChange)
            OnSelectionChange();
        m_host.invalidateAll();
    }
}

void MemoCore::ExtendSelectionToCaret()
{
    // The start stays as the anchor, so the selection may run backwards and readers have to order
    // its ends. Only the rows between the old and new end change their look: going from row 5 to 8
    // repaints 5 to 8.
    const TextPos old = m_extendPoint;
    m_selEnd = m_extendPoint = m_caret;
    if (OnSelectionChange)
        OnSelectionChange();
    const int first = rowOf(std::min(old.y, m_caret.y));
    const int last = rowOf(std::max(old.y, m_caret.y));
    m_host.invalidateRows(first, last);
}

void MemoCore::OrderPositions(TextPos &first, TextPos &second)
{
    // By line first, then by column; equal positions stay as they are.
    if (second.y < first.y || (second.y == first.y && second.x < first.x))
        std::swap(first, second);
}

namespace {

// The selection's pieces in order (parts of lines and the line breaks between them) to visit,
// which answers false to stop. GetSelText joins them; HasSelection stops at the first one that
// is not empty, so it copies nothing on the idle updates that ask it.
template <class Visit>
void visitSelection(const LineStore &lines, TextPos start, TextPos end, Visit &&visit)
{
    if (lines.Count() == 0 || start == end)
        return;
    MemoCore::OrderPositions(start, end);
    // A selection that ends past the last line counts as empty and is not cut to fit.
    if (end.y >= lines.Count())
        return;
    start.y = std::max(start.y, 0);
    const auto part = [](std::string_view text, int from, int to) {
        const auto size = static_cast<int>(text.size());
        // Columns may lie past the end of their line; the clamping turns such a part into a
        // shorter or empty piece.
        from = std::clamp(from, 0, size);
        to = std::clamp(to, from, size);
        return text.substr(std::size_t(from), std::size_t(to - from));
    };
    const auto breakBefore = [&](int line) {
        // A line made by word wrap follows the one above without a line break, so copied text
        // comes out as it was before wrapping.
        const LineProps *props = lines.GetLineProp(line);
        return props && props->wrapContinuation ? std::string_view() : std::string_view("\r\n");
    };
    if (start.y == end.y) {
        visit(part(lines.Line(start.y), start.x, end.x));
        return;
    }
    // With "abc" and "def" selected from column 1 of the first to column 2 of the second, the
    // pieces are "bc", the line break and "de".
    const std::string_view first = lines.Line(start.y);
    if (!visit(part(first, start.x, static_cast<int>(first.size()))))
        return;
    for (int line = start.y + 1; line < end.y; ++line) {
        if (!visit(breakBefore(line)) || !visit(lines.Line(line)))
            return;
    }
    if (visit(breakBefore(end.y)))
        visit(part(lines.Line(end.y), 0, end.x));
}

} // namespace

std::string MemoCore::GetSelText() const
{
    std::string text;
    visitSelection(ActiveLines(), m_selStart, m_selEnd, [&](std::string_view piece) {
        text += piece;
        return true;
    });
    return text;
}

bool MemoCore::HasSelection() const
{
    bool found = false;
    visitSelection(ActiveLines(), m_selStart, m_selEnd, [&](std::string_view piece) {
        // Ends that differ but both lie past the end of one line give an empty piece, so this
        // answers false although the positions are not equal.
        found = !piece.empty();
        return !found;
    });
    return found;
}

void MemoCore::SelectAll()
{
    const LineStore &lines = ActiveLines();
    const int last = std::max(lines.Count() - 1, 0);
    m_selStart = {0, 0};
    // The caret stays where it was. Unless it stands at the end of the text, the next Shift move
    // therefore starts anew and does not extend this selection.
    m_selEnd = m_extendPoint = {lines.LineLength(last), last};
    if (OnSelectionChange)
        OnSelectionChange();
    m_host.invalidateAll();
}

// The ordered start by the one offset rule; so SetSelStart(GetSelStart()) keeps the selection.
int MemoCore::GetSelStart() const
{
    if (ActiveLines().Count() == 0)
        return 0;
    TextPos start = m_selStart;
    TextPos end = m_selEnd;
    OrderPositions(start, end);
    return PosToCharIndex(start.x, start.y);
}

void MemoCore::SetSelStart(int offset)
{
    // The length is read before the start moves, as it comes from the selection being replaced.
    // The selection moves as a whole and keeps its length in offsets.
    const int length = GetSelLength();
    m_selStart = CharIndexToPos(offset);
    m_selEnd = m_extendPoint = CharIndexToPos(offset + length);
    if (OnSelectionChange)
        OnSelectionChange();
    m_host.invalidateAll();
}

void MemoCore::SetSelLength(int length)
{
    const int start = GetSelStart();
    TextPos first = m_selStart;
    TextPos second = m_selEnd;
    OrderPositions(first, second);
    // The start is set to the earlier end, so a selection made backwards runs forwards from here.
    // A negative length gives an empty one.
    m_selStart = first;
    m_selEnd = m_extendPoint = CharIndexToPos(start + std::max(length, 0));
    if (OnSelectionChange)
        OnSelectionChange();
    m_host.invalidateAll();
}

void MemoCore::CopyToClipboard()
{
    m_host.setClipboardText(GetSelText());
}

// ---- offsets ----

int MemoCore::PosToCharIndex(int column, int line) const
{
    const LineStore &lines = ActiveLines();
    int offset = 0;
    const int before = std::min(line, lines.Count());
    for (int k = 0; k < before; ++k) {
        const LineProps *next = lines.GetLineProp(k + 1);
        offset += lines.LineLength(k) + (next && next->wrapContinuation ? 0 : 2);
    }
    if (line >= 0 && line < lines.Count())
        offset += std::clamp(column, 0, lines.LineLength(line));
    return offset;
}

TextPos MemoCore::CharIndexToPos(int offset) const
{
    const LineStore &lines = ActiveLines();
    int sum = 0;
    for (int line = 0; line < lines.Count(); ++line) {
        const LineProps *next = lines.GetLineProp(line + 1);
        const int amount = lines.LineLength(line) + (next && next->wrapContinuation ? 0 : 2);
        if (sum + amount > offset)
            return {offset - sum, line};
        sum += amount;
    }
    return {0, 0};
}

// ---- coordinates ----

int MemoCore::GutterWidth() const
{
    const GutterSettings &gutter = Properties.Gutter;
    if (!gutter.Visible)
        return 0;
    // A control without a border draws its gutter 2 pixels wider; GetTextRect takes the same 2 off
    // again.
    return gutter.GutterWidth + (Properties.Border == BorderStyle::None ? 2 : 0);
}

Rect MemoCore::GetTextRect() const
{
    const int gutter = GutterWidth();
    Rect rect;
    // For a gutter setting of 60, a 3D border gives 60 + 2 + 2 = 64. No border gives 62 + 2 + 2 =
    // 66, less the growth of 2, which is 64 again.
    rect.left = (gutter > 2 ? gutter + 2 : 2) + 2;
    rect.top = 2;
    rect.right = m_host.clientWidth() - 2;
    rect.bottom = m_host.clientHeight() - 2;
    if (verticalAllowed() && m_vertScroll.visible)
        rect.right -= m_host.scrollBarExtent();
    if (horizontalAllowed() && m_horzScroll.visible)
        rect.bottom -= m_host.scrollBarExtent();
    const int grow = Properties.Border == BorderStyle::None ? 2 : (Properties.Ctl3D ? 0 : 1);
    rect.left -= grow;
    rect.top -= grow;
    rect.right += grow;
    rect.bottom += grow;
    if (m_folding.Enabled())
        rect.left += kFoldColumnWidth;
    return rect;
}

Rect MemoCore::GetFoldRect() const
{
    if (!m_folding.Enabled())
        return {};
    // The text rectangle has already been moved right by the fold column's width, so the column is
    // the strip just left of it.
    const Rect text = GetTextRect();
    return {text.left - kFoldColumnWidth, text.top, text.left, text.bottom};
}

Rect MemoCore::LineRect(int line) const
{
    const Rect text = GetTextRect();
    // Rows are counted from the top row, so a line above the view gets a rectangle above the text
    // area.
    const int top = text.top + (rowOf(line) - rowOf(m_topLine)) * m_cell.height;
    return {text.left, top, text.right, top + m_cell.height};
}

// Cells are fixed-width (the font rule replaces a proportional face), so a cell's place
// follows from its display column alone and needs no painted table.
Rect MemoCore::CellRect(int displayColumn, int row) const
{
    const Rect text = GetTextRect();
    const int left = text.left + displayColumn * m_cell.width;
    const int top = text.top + row * m_cell.height + 1;
    return {left, top, left + m_cell.width, top + m_cell.height};
}

int MemoCore::VisibleColumns() const
{
    if (m_cell.width <= 0)
        return 0;
    // Whole cells only: 645 pixels with cells 8 wide are 80 columns, and the cut one at the edge
    // does not count.
    return std::max(GetTextRect().Width() / m_cell.width, 0);
}

int MemoCore::VisibleRows() const
{
    if (m_cell.height <= 0)
        return 0;
    return std::max(GetTextRect().Height() / m_cell.height, 0);
}

int MemoCore::GetVisibleExtent(int kind) const
{
    switch (kind) {
    case 0: return VisibleColumns();
    case 1: return VisibleRows();
    case 2: return m_leftCol + VisibleColumns() - 1;
    // The line before the one on the first row below the view, so lines hidden in a region
    // collapsed on the last row are included.
    case 3: return lineOfRow(rowOf(m_topLine) + VisibleRows()) - 1;
    default: return 0;
    }
}

int MemoCore::CharToDisplayCol(int column, int line) const
{
    return DisplayColumn(lineAt(line), column, tabRule());
}

int MemoCore::DisplayToCharCol(int display, int line) const
{
    return CharColumnAtDisplay(lineAt(line), display, tabRule());
}

// The character column under a pixel offset dx from the line's start: with nearest, a point
// in the right half of a character's cells counts as the next column; past the last
// character one column a cell.
int MemoCore::hitColumn(std::string_view line, int dx, bool nearest) const
{
    const int width = m_cell.width;
    const int length = static_cast<int>(line.size());
    int column = 0;
    int left = 0;
    while (column < length) {
        const int next = NextCharColumn(line, column);
        // The right edge comes from the display column, so a tab counts with its full width. With
        // cells 8 wide, dx 5 on "ab" gives column 1 with nearest, as it is past the middle at 4,
        // and column 0 without.
        const int right = DisplayColumn(line, next, tabRule()) * width;
        const int edge = nearest ? (left + right) / 2 : right;
        if (dx < edge)
            return column;
        column = next;
        left = right;
    }
    const int beyond = std::max(dx - left, 0);
    // Right of "ab", dx 30 is 14 pixels past the text, which gives column 4 with nearest and 3
    // without. The width must not be 0; both callers check that.
    return length + (nearest ? (beyond + width / 2) / width : beyond / width);
}

TextPos MemoCore::PointToCell(int x, int y) const
{
    // Gives the row within the view, not a line of the text, with the column nearest to the point;
    // PointToLineCol gives the line and the column whose cell holds the point. Points above or
    // left of the text count as its edge.
    if (m_cell.width <= 0 || m_cell.height <= 0)
        return {0, 0};
    const Rect text = GetTextRect();
    const int row = std::max((y - text.top) / m_cell.height, 0);
    const int dx = std::max(x - text.left, 0) + m_leftCol * m_cell.width;
    const int line = lineOfRow(rowOf(m_topLine) + row);
    return {std::max(hitColumn(lineAt(line), dx, true), 0), row};
}

TextPos MemoCore::PointToLineCol(int x, int y) const
{
    if (m_cell.width <= 0 || m_cell.height <= 0)
        return {1, 1};
    const Rect text = GetTextRect();
    const int row = std::max((y - text.top) / m_cell.height, 0);
    const int line = lineOfRow(rowOf(m_topLine) + row);
    const int dx = std::max(x - text.left, 0) + m_leftCol * m_cell.width;
    return {hitColumn(lineAt(line), dx, false), line};
}

// ---- marks, bookmarks, active line ----

bool MemoCore::IsBreakpointLine(int line) const
{
    const LineProps *props = std::as_const(ActiveLines()).GetLineProp(line);
    return props && props->breakpoint;
}

void MemoCore::SetBreakpointLine(int line, bool on)
{
    // Creates the line's properties if it has none yet; if there are none to be had, nothing is
    // marked or repainted.
    if (LineProps *props = ActiveLines().CreateLineProp(line)) {
        props->breakpoint = on;
        m_host.invalidateAll();
    }
}

void MemoCore::ClearBreakpoints()
{
    LineStore &lines = ActiveLines();
    for (int line = 0; line < lines.Count(); ++line) {
        // Looks up without creating, so lines without properties are not given any just to clear a
        // mark.
        if (LineProps *props = lines.GetLineProp(line))
            props->breakpoint = false;
    }
    m_host.invalidateAll();
}

bool MemoCore::IsLineModified(int line) const
{
    const LineProps *props = std::as_const(ActiveLines()).GetLineProp(line);
    return props && props->modified;
}

void MemoCore::SetLineModified(int line, bool on)
{
    LineProps *props = ActiveLines().CreateLineProp(line);
    // An unchanged mark costs no repaint, which matters when typing marks the same line over and
    // over.
    if (props && props->modified != on) {
        props->modified = on;
        const int row = rowOf(line); // the mark shows in the line's gutter row alone
        m_host.invalidateRows(row, row);
    }
}

bool MemoCore::IsLineBookmarked(int line) const
{
    const LineProps *props = std::as_const(ActiveLines()).GetLineProp(line);
    return props && props->bookmark;
}

void MemoCore::SetLineBookmarked(int line, bool on)
{
    // Sets the mark kept on the line itself. The numbered bookmarks are in m_bookmarks and are set
    // through SetBookmark.
    if (LineProps *props = ActiveLines().CreateLineProp(line)) {
        props->bookmark = on;
        m_host.invalidateGutter();
    }
}

void MemoCore::SetBookmark(int index, int line)
{
    m_bookmarks.SetBookmark(index, line, ActiveLines());
    m_host.invalidateGutter();
}

// Half a page above the line, counted in visible rows so that collapsed regions above it do
// not push it off the middle.
void MemoCore::GotoBookmark(int index)
{
    const int line = m_bookmarks.GetBookmark(index);
    if (line < 0 || line >= ActiveLines().Count())
        return;
    // Expanded before the caret moves, because the rows counted below depend on which lines are
    // hidden.
    if (m_folding.Enabled())
        m_folding.ExpandToLine(line);
    SetCurY(line);
    SetCurX(0);
    const int half = VisibleRows() / 2;
    const int rows = rowOf(ActiveLines().Count() - 1) + 1;
    // With 20 visible rows and the line on row 50, the top row becomes 40. It is set last, so it
    // overrides the scrolling done by the caret moves.
    int top = std::max(rowOf(line) - half, 0);
    if (top >= rows)
        top = std::max(rows - half, 0);
    SetTopLine(lineOfRow(top));
}

void MemoCore::SetActiveLine(int line)
{
    m_activeLine = line;
    const ActiveLineSettings &settings = Properties.ActiveLine;
    // If just the indicator is shown, the line's text looks the same and repainting the gutter is
    // enough.
    if (settings.ShowActiveLineIndicator && !settings.ShowActiveLine && Properties.Gutter.Visible)
        m_host.invalidateGutter();
    if (!settings.ShowActiveLine)
        return;
    const int count = ActiveLines().Count();
    const int first = std::min(m_topLine, std::max(count - 1, 0));
    const int rows = VisibleRows();
    const int last = lineOfRow(rowOf(first) + rows);
    // Scrolls only if the line is outside the view, and then centres it: row 200 with 20 visible
    // rows gives top row 190. A line of -1 does not scroll.
    if (line >= 0 && (line < first || line > last))
        SetTopLine(lineOfRow(std::max(rowOf(line) - rows / 2, 0)));
    m_host.invalidateAll();
}

// ---- refresh and the store's notifications ----

void MemoCore::LinesChanged()
{
    // Changes made under a pause are dropped here, not queued, so code that pauses around an edit
    // has to bring the view up to date itself.
    if (!m_refresh)
        return;
    if (OnChange)
        OnChange();
    // The bars come first: a bar that appears takes space from the text rectangle, by which the
    // caret's visibility is judged.
    UpdateScrollBars();
    MakeCaretVisible();
    if (!m_repaintByCaller)
        m_host.invalidateAll();
}

int MemoCore::rowCount() const
{
    const int count = ActiveLines().Count();
    // One more than the last line's row, so collapsed lines are not counted.
    return count == 0 ? 0 : rowOf(count - 1) + 1;
}

void MemoCore::ClearCaretAndSelection()
{
    m_caret = m_selStart = m_selEnd = m_extendPoint = {0, 0};
}

void MemoCore::ClearLines()
{
    // The positions are reset before the text goes, so none of them points at a line that no
    // longer exists.
    m_caret = m_selStart = m_selEnd = m_extendPoint = {0, 0};
    m_topLine = 0;
    m_leftCol = 0;
    {
        EditPause pause(m_refresh);
        ActiveLines().Clear();
    }
    // Called by hand, as the pause held back the store's own notice.
    LinesChanged();
    DropLexerCache();
}

// The Lines property: the lines copied, trailing blanks (only blanks: a TAB or a control byte
// is text here) cut under TrimTrailingSpaces.
void MemoCore::SetLines(const std::vector<std::string> &lines)
{
    LineStore &store = ActiveLines();
    {
        EditPause pause(m_refresh);
        store.Clear();
        if (Properties.TrimTrailingSpaces) {
            std::vector<std::string> trimmed = lines;
            for (std::string &line : trimmed) {
                // For "ab  " the last other character is at 1, so the line is cut at 2. On a line
                // of blanks the search finds nothing, and adding 1 wraps round to 0, which empties
                // it.
                line.erase(line.find_last_not_of(' ') + 1);
            }
            store.AddStrings(trimmed);
        } else {
            store.AddStrings(lines);
        }
        // An empty list would leave the caret without a line.
        ensureOneLine();
        DropLexerCache();
    }
    ClearCaretAndSelection();
    if (OnSelectionChange)
        OnSelectionChange();
    if (Properties.WordWrap != WordWrapMode::None)
        RewrapLines();
    LinesChanged();
}

void MemoCore::VisibleRowsChanged(bool keepTopLine)
{
    // Callers that have set the top line themselves pass true, so the view is not pulled back to
    // the caret.
    if (!keepTopLine)
        MakeCaretVisible();
    UpdateScrollBars();
    m_host.invalidateAll();
}

void MemoCore::FoldingSettingsChanged(int kind)
{
    // Keeps the next rescan after a text change from merely moving the old regions along, since
    // they were built under other settings.
    m_foldDirty = true;
    if (kind == CodeFolding::kEnabledChanged)
        UpdateScrollBars();
    m_host.invalidateAll();
}

// ---- presets ----

void ApplyMainEditorPreset(MemoCore &memo, MemoStyler *cStyler)
{
    // Plain properties are just stored, while folding, tab size, undo limit and styler go through
    // setters that do further work. A preset sets the options it names and leaves the others as
    // they are.
    MemoProperties &p = memo.Properties;
    p.ActiveLine.ShowActiveLine = true;
    p.ActiveLine.ShowActiveLineIndicator = false;
    p.ActiveLine.ActiveLineAtCursor = true;
    p.AutoCorrect.Active = true;
    p.AutoCompletion.Font.Name = "Tahoma";
    p.AutoCompletion.Font.Height = -11;
    p.AutoCompletion.ColorMethod = colors::purple;
    p.AutoCompletion.ColorFunc = colors::maroon;
    p.AutoExpand = false;
    memo.GetCodeFolding().SetEnabled(true);
    memo.GetCodeFolding().SetLineColor(colors::gray);
    p.EnhancedHomeKey = true;
    p.Gutter.GutterWidth = 60;
    p.Gutter.GutterMargin = 60;
    p.Gutter.DigitCount = 4;
    p.Gutter.ShowModified = true;
    p.Gutter.ModifiedColor = colors::lime;
    p.Gutter.ModifiedColorBkg = colors::white;
    p.Gutter.GutterColor = Color::fromBgr(14722429);
    p.Gutter.GutterColorTo = Color::fromBgr(16572875);
    p.HideSelection = false;
    p.SelColor = colors::white;
    p.SelBkColor = colors::navy;
    p.SmartTabs = false;
    memo.SetTabSize(4);
    p.TrimTrailingSpaces = true;
    p.UrlAware = false;
    // This is also the largest limit SetUndoLimit allows.
    memo.SetUndoLimit(100);
    p.WordWrap = WordWrapMode::None;
    p.Print = PrintOptions{};
    memo.SetSyntaxStyles(cStyler);
}

void ApplyFloatingEditorPreset(MemoCore &memo)
{
    // Starts from the main preset without a styler and then overrides it, so a change there also
    // reaches floating editors unless it is set again below.
    ApplyMainEditorPreset(memo, nullptr);
    MemoProperties &p = memo.Properties;
    p.ActiveLine.ShowActiveLine = false;
    p.ActiveLine.ShowActiveLineIndicator = false;
    p.ActiveLine.ActiveLineAtCursor = false;
    // Lets the caret go past a line's end by padding with blanks. Trimming is turned off below, so
    // this padding stays when the caret leaves the line.
    p.AutoExpand = true;
    p.EnhancedHomeKey = false;
    p.TrimTrailingSpaces = false;
    p.UrlAware = true;
}

} // namespace qvx
