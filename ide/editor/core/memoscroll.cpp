// The scroll bars of the editor core, the top line and left column, bar and wheel scrolling
// and the layout update. Everything reads the line count, the longest line (kept by the line
// store) and the fold map, so a bar update after a keystroke costs nothing per line.
#include <algorithm>
#include <string>

#include "ide/editor/core/memocore.h"

namespace qvx {

namespace {

// A bar's position reaches max - page + 1 at most.
int lastPosition(const ScrollBarState &bar)
{
    // With max 109 and page 21 the last position is 89; a page of 0 or less leaves max itself as
    // the limit.
    return bar.page > 0 ? bar.max - bar.page + 1 : bar.max;
}

} // namespace

bool MemoCore::caretRowInView() const
{
    return m_caret.y >= m_topLine && m_caret.y <= m_topLine + VisibleRows();
}

void MemoCore::postCaretInView()
{
    m_host.postCaretUpdate(caretRowInView() && !Properties.HiddenCaret);
}

void MemoCore::UpdateScrollBars()
{
    const bool vertical = verticalAllowed();
    const bool horizontal = horizontalAllowed() && Properties.WordWrap == WordWrapMode::None;
    // Both visibility flags are settled before the refresh test, so they are current even while
    // refreshing is off; positions, the host's bars and the event are left alone then.
    if (!vertical)
        m_vertScroll.visible = false;
    m_horzScroll.visible = horizontal;
    if (!m_refresh)
        return;
    // A bar that appears or goes changes the room of the other; twice settles it, and the
    // third pass only guards against a layout that would not.
    for (int pass = 0; pass < 3; ++pass) {
        const bool vertBefore = m_vertScroll.visible;
        if (vertical) {
            const int count = LineCount();
            const int lastRow = rowOf(std::max(count - 1, 0));
            // With folding this is the index of the last row, without it the line count, so 20
            // uncollapsed lines in 20 rows hide the bar in the first case (19 < 20) and show it in
            // the second.
            const int last = m_folding.Enabled() ? lastRow : count;
            const int rows = VisibleRows();
            if (rows <= 0 || last < rows) {
                // Without a bar the user could not scroll back, so the text returns to its first
                // line.
                m_vertScroll.visible = false;
                m_topLine = 0;
            } else {
                m_vertScroll.position = rowOf(m_topLine);
                // The extra half page is the empty room allowed below the text: last row 99 and 21
                // rows give max 109 and last position 89, which leaves 10 rows empty under row 99.
                m_vertScroll.max = lastRow + (rows - 1) / 2;
                m_vertScroll.page = rows;
                m_vertScroll.visible = true;
            }
        }
        if (horizontal) {
            m_horzScroll.max = ActiveLines().LongestLine();
            m_horzScroll.page = 0;
            m_horzScroll.position = m_leftCol;
        }
        if (vertBefore == m_vertScroll.visible)
            break;
    }
    if (m_vertScroll.visible) {
        // Deleted or folded lines can leave the old position past the new end, so it is capped
        // first and the top line is then derived from it.
        m_vertScroll.position = std::min(m_vertScroll.position, lastPosition(m_vertScroll));
        m_topLine = lineOfRow(std::max(m_vertScroll.position, 0));
    }
    m_host.setScrollBars(m_horzScroll, m_vertScroll);
    if (OnTopLeftChanged)
        OnTopLeftChanged();
}

// No more than half a page stays empty below the text.
void MemoCore::SetTopLine(int line)
{
    if (line < 0)
        return;
    const int count = LineCount();
    const int rows = VisibleRows();
    const int old = m_topLine;
    // The old row must be read before the top line changes, as the scroll distance below is the
    // difference of the two.
    const int oldRow = rowOf(old);
    if (line + rows / 2 < count)
        m_topLine = line;
    else if (m_folding.Enabled())
        m_topLine = lineOfRow(std::max(rowOf(count - 1) - rows / 2, 0));
    else
        m_topLine = std::max(count - rows / 2, 0);
    m_vertScroll.position = rowOf(m_topLine);
    m_host.setScrollBars(m_horzScroll, m_vertScroll);
    // When the row stays the same there is no distance to scroll by, so the whole view is
    // repainted instead.
    if (m_vertScroll.position != oldRow)
        m_host.scrollText(m_vertScroll.position - oldRow, 0);
    else
        m_host.invalidateAll();
    if (m_topLine != old && OnTopLeftChanged)
        OnTopLeftChanged();
    postCaretInView();
}

void MemoCore::SetLeftCol(int column)
{
    if (m_leftCol < 0 || column == m_leftCol)
        return;
    const int old = m_leftCol;
    // A negative column becomes 0, and the distance is taken after that: from column 5, a request
    // for -3 scrolls by -5.
    m_leftCol = std::max(column, 0);
    m_horzScroll.position = m_leftCol;
    m_host.setScrollBars(m_horzScroll, m_vertScroll);
    m_host.scrollText(0, m_leftCol - old);
    if (OnTopLeftChanged)
        OnTopLeftChanged();
}

void MemoCore::ScrollByBar(ScrollBarKind bar, int delta)
{
    int rows = 0;
    int columns = 0;
    if (bar == ScrollBarKind::Horizontal) {
        const int next = std::clamp(m_leftCol + delta, 0, std::max(m_horzScroll.max, 0));
        if (next == m_leftCol)
            return;
        columns = next - m_leftCol;
        m_leftCol = next;
        m_horzScroll.position = next;
    } else {
        const int top = rowOf(m_topLine);
        // The limit here is the bar's max, not its last position, and a step that ends on the
        // current row returns without touching the host.
        const int next = std::clamp(top + delta, 0, std::max(m_vertScroll.max, 0));
        if (next == top)
            return;
        m_topLine = lineOfRow(next);
        m_vertScroll.position = next;
        // The distance is measured from the row of the line actually chosen, so the scrolled text
        // matches the new top line.
        rows = rowOf(m_topLine) - top;
    }
    m_host.setScrollBars(m_horzScroll, m_vertScroll);
    m_host.scrollText(rows, columns);
    // The caret shows while its cell is in view.
    m_host.postCaretUpdate(caretRowInView() && !Properties.HiddenCaret &&
                           m_leftCol <= CharToDisplayCol(m_caret.x, m_caret.y));
}

void MemoCore::HorzBarChanged(int position)
{
    if (m_horzScroll.visible && m_horzScroll.page > 0 && position > lastPosition(m_horzScroll))
        position = lastPosition(m_horzScroll) + 1;
    m_horzScroll.position = position;
    const int old = m_leftCol;
    m_leftCol = std::max(position, 0);
    m_host.scrollText(0, m_leftCol - old);
    if (OnTopLeftChanged)
        OnTopLeftChanged();
}

// Takes an absolute row, caps it to the bar's last position and leaves the move to SetTopLine,
// which sets the bar position again from the line it settles on.
void MemoCore::VertBarChanged(int position)
{
    if (m_vertScroll.page > 0 && position > lastPosition(m_vertScroll))
        position = lastPosition(m_vertScroll);
    position = std::max(position, 0);
    m_vertScroll.position = position;
    SetTopLine(lineOfRow(position));
    if (OnTopLeftChanged)
        OnTopLeftChanged();
}

void MemoCore::ScrollEvent(ScrollBarKind bar, ScrollCode code, int position)
{
    if (!m_host.hasFocus())
        m_host.setFocus();
    const ScrollBarState &state = bar == ScrollBarKind::Vertical ? m_vertScroll : m_horzScroll;
    const int page = bar == ScrollBarKind::Vertical ? VisibleRows() : VisibleColumns();
    const int old = state.position;
    int next = old;
    switch (code) {
    case ScrollCode::LineUp: next = old - 1; break;
    case ScrollCode::LineDown: next = old + 1; break;
    case ScrollCode::PageUp: next = old - page; break;
    case ScrollCode::PageDown: next = old + page; break;
    case ScrollCode::ThumbPosition:
    case ScrollCode::ThumbTrack: next = position; break;
    case ScrollCode::Top: next = 0; break;
    case ScrollCode::Bottom: next = lastPosition(state); break;
    // The end of a drag carries no movement, so only the hint is removed.
    case ScrollCode::EndScroll:
        m_host.hideScrollHint();
        return;
    }
    if (Properties.ScrollHint && bar == ScrollBarKind::Vertical && code == ScrollCode::ThumbTrack) {
        std::string hint = "Row : " + std::to_string(position + 1);
        if (OnScrollHint)
            OnScrollHint(position + 1, hint);
        m_host.showScrollHint(hint);
    }
    // The step counts from the bar's position, but ScrollByBar adds it to the current top row or
    // left column, so the two have to agree for a thumb position to land where it points.
    ScrollByBar(bar, next - old);
}

// Down moves only when the whole step fits under the bar's maximum; up snaps to the top from
// the first rows.
bool MemoCore::WheelDown()
{
    if (!m_vertScroll.visible)
        return false;
    // At position 107 with max 109 nothing moves, yet the result is still true; a step that fits
    // under max can still be cut short by the cap in VertBarChanged.
    if (m_vertScroll.position + 4 <= m_vertScroll.max)
        VertBarChanged(m_vertScroll.position + 4);
    return true;
}

bool MemoCore::WheelUp()
{
    const int top = rowOf(m_topLine);
    // Row 4 goes straight to the top, while row 5 moves up by four to row 1.
    if (top < 5) {
        if (m_vertScroll.visible && top > 0)
            SetTopLine(0);
    } else {
        SetTopLine(lineOfRow(top - 4));
    }
    return true;
}

void MemoCore::UpdateLayout()
{
    // Saved first because the wrapping, bar and caret steps below may each move the top line.
    const int top = m_topLine;
    const int count = LineCount();
    const bool wrapping = Properties.WordWrap != WordWrapMode::None;
    if (wrapping)
        RewrapLines(); // keeps the caret at its offset
    else
        UpdateScrollBars();
    m_host.invalidateGutter();
    MakeCaretVisible();
    // The saved top line is put back unless wrapping changed the line count, since the same index
    // could then stand for different text.
    if (!wrapping || LineCount() == count)
        m_topLine = std::clamp(top, 0, std::max(LineCount() - 1, 0));
    m_host.invalidateAll();
}

} // namespace qvx
