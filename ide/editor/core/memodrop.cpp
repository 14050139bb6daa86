#include "ide/editor/core/memodrop.h"

#include <algorithm>

#include "ide/editor/core/memocore.h"
#include "ide/editor/core/transfertext.h"

namespace qvx {

DragScroll DragScrollZones(const DragScrollArea &area, int x, int y)
{
    DragScroll scroll;
    const ScrollBarState &v = area.vertical;
    const ScrollBarState &h = area.horizontal;
    const int vEnd = std::max(v.max - v.page + 1, 0);
    if (v.visible && v.position < vEnd && y >= area.clientHeight - area.cell.height)
        scroll.lines = 1;
    else if (v.visible && v.position > 0 && y < area.cell.height)
        scroll.lines = -1;
    if (h.visible && h.position < h.max && x >= area.clientWidth - 2 * area.cell.width)
        scroll.columns = 1;
    else if (h.visible && h.position > 0 && x >= area.leftEdge &&
             x < area.leftEdge + 2 * area.cell.width)
        scroll.columns = -1;
    return scroll;
}

DropEffect DragEnterEffect(const DragPayload *payload, bool readOnly, const DragSourceId &self)
{
    if (!payload || readOnly || payload->QueryGetData(DragFormat{}) != DragAnswer::Ok)
        return DropEffect::None;
    return payload->ComesFrom(self) ? DropEffect::Move : DropEffect::Copy;
}

// A move deletes the selection first, so a drop offset after it moves back by its length.
// Dropped inside the selection (its ends included) the text would come back where it was,
// or, with the offset shifted out of the deleted range, somewhere else: nothing is done.
std::optional<int> DropInsertOffset(bool moveWithinControl, int selStart, int selLength,
                                    int dropOffset)
{
    if (!moveWithinControl)
        return dropOffset;
    if (dropOffset >= selStart && dropOffset <= selStart + selLength)
        return std::nullopt;
    return selStart < dropOffset ? dropOffset - selLength : dropOffset;
}

DropEffect MemoDropTarget::DragEnter(const DragPayload *payload) const
{
    return DragEnterEffect(payload, m_memo.GetReadOnly(), m_self);
}

MemoDropTarget::~MemoDropTarget()
{
    resumeBrackets();
}

// The bracket timer reads BlockShow when it fires, which may be while the drag still goes on.
void MemoDropTarget::suspendBrackets()
{
    if (m_savedBlockShow)
        return;
    m_savedBlockShow = m_memo.Properties.BlockShow;
    m_memo.Properties.BlockShow = false;
}

void MemoDropTarget::resumeBrackets()
{
    if (!m_savedBlockShow)
        return;
    m_memo.Properties.BlockShow = *m_savedBlockShow;
    m_savedBlockShow.reset();
}

void MemoDropTarget::DragLeave()
{
    m_caret.reset();
    resumeBrackets();
}

// The caret goes to the cell under the point, as a click puts it, without touching the
// selection; the bracket highlight stays off while a drag passes over the text.
void MemoDropTarget::placeCaret(int x, int y)
{
    const TextPos cell = m_memo.PointToCell(x, y);
    const MemoFolding &folding = m_memo.Folding();
    const int count = m_memo.LineCount();
    const int line = std::clamp(folding.VisibleToLine(folding.LineToVisible(m_memo.TopLine()) +
                                                      cell.y),
                                0, std::max(count - 1, 0));
    int column = std::max(cell.x, 0);
    if (!m_memo.Properties.AutoExpand)
        column = std::min(column, m_memo.ActiveLines().LineLength(line));
    // Off the old column first: the line it goes to is not padded out to it on the way.
    if (line != m_memo.CurY())
        m_memo.SetCurX(0);
    suspendBrackets();
    m_memo.SetCurY(line);
    m_memo.SetCurX(column);
    m_memo.DoCursorChange();
    const Rect text = m_memo.GetTextRect();
    const int display = m_memo.CharToDisplayCol(m_memo.CurX(), m_memo.CurY());
    const Rect at = m_memo.CellRect(display - m_memo.LeftCol(), cell.y);
    if (at.left < text.left)
        m_caret.reset();
    else
        m_caret = at;
}

DropEffect MemoDropTarget::DragOver(DropEffect effect, int x, int y,
                                    const ScrollBarState &horizontal,
                                    const ScrollBarState &vertical)
{
    if (effect == DropEffect::None)
        return effect;
    if (x < m_memo.GutterWidth() || m_memo.GetReadOnly()) {
        DragLeave();
        return DropEffect::None;
    }
    const Rect text = m_memo.GetTextRect();
    DragScrollArea area;
    area.clientWidth = text.right;
    area.clientHeight = text.bottom;
    area.leftEdge = m_memo.Folding().Enabled() ? m_memo.GetFoldRect().right : 0;
    area.cell = m_memo.Cell();
    area.horizontal = horizontal;
    area.vertical = vertical;
    const DragScroll scroll = DragScrollZones(area, x, y);
    if (scroll.lines != 0)
        m_memo.ScrollByBar(ScrollBarKind::Vertical, scroll.lines);
    if (scroll.columns != 0)
        m_memo.ScrollByBar(ScrollBarKind::Horizontal, scroll.columns);
    placeCaret(x, y);
    return effect;
}

bool MemoDropTarget::Drop(const DragPayload &payload, bool ctrl, int x, int y)
{
    const bool changed = drop(payload, ctrl, x, y);
    DragLeave();
    return changed;
}

bool MemoDropTarget::drop(const DragPayload &payload, bool ctrl, int x, int y)
{
    if (m_memo.GetReadOnly())
        return false;
    bool changed = false;
    for (int index = 0; index < payload.FormatCount(); ++index) {
        const std::optional<DragFormat> format = payload.FormatAt(index);
        if (!format || format->clipFormat != kTextClipFormat)
            continue;
        if (x < m_memo.GutterWidth())
            break;
        DragMedium medium;
        if (payload.GetData(*format, medium) != DragAnswer::Ok)
            continue;
        const std::string text = clipboardToText(medium.text);
        if (text.empty())
            continue;
        // The caret normally stands where the last move put it; a drop without one still
        // lands under the point.
        placeCaret(x, y);
        const int dropOffset = m_memo.PosToCharIndex(m_memo.CurX(), m_memo.CurY());
        const int selStart = m_memo.GetSelStart();
        const int selLength = m_memo.HasSelection() ? m_memo.GetSelLength() : 0;
        const bool move = payload.ComesFrom(m_self) && !ctrl;
        const std::optional<int> offset = DropInsertOffset(move, selStart, selLength, dropOffset);
        if (!offset)
            continue;
        if (move) {
            const int top = m_memo.TopLine();
            m_memo.DeleteSelection(false);
            m_memo.SetTopLine(top);
        }
        const TextPos at = m_memo.CharIndexToPos(*offset);
        m_memo.MoveCaret(at.x, at.y, false);
        m_memo.DoInsertText(text);
        m_memo.SetModified(true);
        changed = true;
    }
    return changed;
}

std::vector<std::string> MemoDropTarget::DropFiles(const std::vector<std::string> &fileNames)
{
    std::vector<std::string> failures;
    for (const std::string &name : fileNames) {
        bool defaultHandler = true;
        if (m_memo.OnFileDrop)
            m_memo.OnFileDrop(name, defaultHandler);
        if (!defaultHandler)
            continue;
        const Result<void> loaded = m_memo.Lines().LoadFromFile(name);
        if (!loaded)
            failures.push_back(loaded.error().text());
    }
    return failures;
}

} // namespace qvx
