/*
 * Keeps a single deque with a moving boundary, m_undone, so undo and redo replay the step on
 * either side of it and shift it by one. The edits of a replay that come back to AddUndo are
 * turned away by the busy flag.
 */
#include "ide/editor/core/undolist.h"

#include "ide/editor/core/undotarget.h"

namespace qvx {

// Busy, with AutoIndent off, for the length of one replay; restored also by an exception.
class UndoList::Replay {
public:
    Replay(UndoList &list, UndoTarget &target)
        : m_list(list), m_target(target), m_autoIndent(target.GetAutoIndent())
    {
        // Steps replay their indent blanks from their own text; with auto-indent on, a replayed
        // line break could add them twice.
        m_target.SetAutoIndent(false);
        m_list.m_busy = true;
    }
    ~Replay()
    {
        m_list.m_busy = false;
        m_target.SetAutoIndent(m_autoIndent);
    }
    Replay(const Replay &) = delete;
    Replay &operator=(const Replay &) = delete;

private:
    UndoList &m_list;
    UndoTarget &m_target;
    bool m_autoIndent;
};

int UndoList::AddUndo(std::unique_ptr<UndoStep> step)
{
    m_modified = true;
    if (!step || m_busy || m_suspended)
        return -1;
    const bool droppedRedo = m_undone > 0;
    for (; m_undone > 0; --m_undone)
        m_steps.pop_front();
    if (!m_steps.empty() && m_steps.front()->Append(*step)) {
        // A merge leaves CanUndo true, so the control needs telling only when redo steps went.
        if (droppedRedo)
            fireChange();
        return -1;
    }
    m_steps.push_front(std::move(step));
    if (Count() > m_limit)
        m_steps.pop_back();
    fireChange();
    return 0;
}

void UndoList::Undo()
{
    if (m_undone >= Count() || !m_control)
        return;
    {
        // The block ends the replay before fireChange, so the control is notified with busy off
        // and AutoIndent restored.
        Replay replay(*this, *m_control);
        // With five steps and two undone this is index 2; m_undone moves only after success, so a
        // throw leaves it unchanged.
        m_steps[static_cast<std::size_t>(m_undone)]->PerformUndo(*m_control);
        ++m_undone;
    }
    fireChange();
}

void UndoList::Redo()
{
    if (m_undone == 0 || !m_control)
        return;
    {
        Replay replay(*this, *m_control);
        // With two undone this is index 1, the step undone last.
        m_steps[static_cast<std::size_t>(m_undone - 1)]->PerformRedo(*m_control);
        --m_undone;
    }
    fireChange();
}

void UndoList::Clear()
{
    m_steps.clear();
    m_undone = 0;
    fireChange();
}

void UndoList::SetLimit(int count)
{
    if (count == m_limit)
        return;
    if (count < 1)
        count = 10;
    else if (count > 100)
        count = 100;
    m_limit = count;
    Clear();
}

const UndoStep *UndoList::Step(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return m_steps[static_cast<std::size_t>(index)].get();
}

void UndoList::fireChange()
{
    if (m_control)
        m_control->OnUndoChange(CanUndo(), CanRedo());
}

} // namespace qvx
