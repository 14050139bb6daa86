/*
 * Moves one document's editing state between this object and the control showing it. AttachMemo
 * drives the swap: detach saves the old control's state while m_memo still names it, then the new
 * control gets the styler, lines, view, bookmarks, undo list and read-only flag. While attached,
 * the control holds the live read-only flag, and m_readOnly catches up at detach.
 */
#include "ide/editor/core/memosource.h"

#include <algorithm>

#include "ide/editor/core/linestoreowner.h"

namespace qvx {

MemoSource::MemoSource()
    : m_styler([this] {
          if (m_memo)
              m_memo->Repaint();
      })
{
}

MemoSource::~MemoSource()
{
    // With no control attached both pointers are null and this returns at once.
    AttachMemo(nullptr);
}

void MemoSource::SetLines(const std::vector<std::string> &lines)
{
    m_lines.Clear();
    m_lines.AddStrings(lines);
}

bool MemoSource::GetReadOnly() const
{
    return m_memo ? m_memo->GetReadOnly() : m_readOnly;
}

void MemoSource::SetReadOnly(bool readOnly)
{
    if (m_memo)
        m_memo->SetReadOnly(readOnly);
    else
        m_readOnly = readOnly;
}

void MemoSource::styleOwner(MemoAttachTarget *memo)
{
    if (m_styler)
        m_styler->SetStylesOwner(memo);
}

void MemoSource::unlink()
{
    styleOwner(nullptr);
    m_lines.SetOwner(nullptr);
}

void MemoSource::detach()
{
    MemoAttachTarget &memo = *m_memo;
    unlink();
    m_readOnly = memo.GetReadOnly();
    m_view = memo.SaveViewState();
    // Kept within the lines held here: with 10 lines a control's 12 is saved as 9, and with no
    // lines the result is 0.
    m_topLine = std::clamp(memo.TopLine(), 0, std::max(m_lines.Count() - 1, 0));
    m_vertScrollPos = memo.VertScrollPos();
    m_bookmarks = memo.Bookmarks().All();
    m_undo.SetControl(nullptr);
    memo.Repaint();
}

void MemoSource::AttachMemo(MemoAttachTarget *memo)
{
    if (memo == m_memo)
        return;
    if (m_memo)
        detach();
    m_memo = memo;
    if (!memo) {
        unlink();
        m_undo.SetControl(nullptr);
        return;
    }
    styleOwner(memo);
    m_lines.SetOwner(&memo->LineOwner());
    memo->RestoreViewState(m_view);
    memo->SetTopLine(-1);
    memo->SetTopLine(m_topLine);
    memo->SetVertScrollPos(m_vertScrollPos);
    // A source never detached has no table of its own: the control's stays as it is.
    if (m_bookmarks)
        memo->Bookmarks().Assign(*m_bookmarks);
    m_undo.SetControl(&memo->UndoControl());
    memo->SetReadOnly(m_readOnly);
    memo->Repaint();
}

} // namespace qvx
