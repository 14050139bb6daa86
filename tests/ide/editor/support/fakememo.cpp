/*
 * Joins a line owner, an editor and an optional source, and switches lines and undo list together
 * between the source's and its own. The callback given to m_source puts both back on its own.
 */
#include "tests/ide/editor/support/fakememo.h"

namespace qvx::test {

FakeMemo::FakeMemo()
    : owner(&m_ownLines), m_source([this] {
          owner.SetActiveLines(&m_ownLines);
          editor.UseUndoList(nullptr);
      })
{
}

FakeMemo::~FakeMemo()
{
    SetMemoSource(nullptr);
}

void FakeMemo::SetMemoSource(MemoSource *source)
{
    if (source == m_source.get())
        return;
    // The old source is told first, while it is still held; the destructor comes through here too.
    if (m_source)
        m_source->AttachMemo(nullptr);
    m_source.reset(source);
    owner.SetActiveLines(source ? &source->Lines() : &m_ownLines);
    editor.UseUndoList(source ? &source->GetUndoList() : nullptr);
    if (source)
        source->AttachMemo(this);
}

ViewState FakeMemo::SaveViewState() const
{
    ViewState state = view;
    state.caretX = owner.caretX;
    state.caretY = owner.caretY;
    state.topLine = owner.topLine;
    return state;
}

void FakeMemo::RestoreViewState(const ViewState &state)
{
    view = state;
    owner.caretX = state.caretX;
    owner.caretY = state.caretY;
    owner.topLine = state.topLine;
}

void FakeMemo::SetTopLine(int line)
{
    topLinesSet.push_back(line);
    // A negative line is logged but doesn't scroll.
    if (line >= 0)
        owner.topLine = line;
}

} // namespace qvx::test
