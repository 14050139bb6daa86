// The undo list of a document (or of a control without one): steps newest first, the front
// ones undone (the redo steps) until a new step drops them.
#pragma once

#include <deque>
#include <memory>

#include "ide/editor/core/undosteps.h"

namespace qvx {

class UndoTarget;

class UndoList {
public:
    static constexpr int kDefaultLimit = 100;

    UndoList() = default;
    UndoList(const UndoList &) = delete;
    UndoList &operator=(const UndoList &) = delete;

    // 0 when the step was stored; -1 when it was merged into the newest step or dropped
    // (busy or suspended). Every call sets the modified flag. A new step first drops the
    // undone ones, so it never merges into a step the user took back.
    int AddUndo(std::unique_ptr<UndoStep> step);

    // Replay one step on the control; nothing without a control or a step to replay.
    void Undo();
    void Redo();
    void Clear();

    // A count below 1 gives 10, above 100 gives 100; a changed limit clears the list.
    void SetLimit(int count);
    int Limit() const { return m_limit; }

    bool CanUndo() const { return m_undone < Count(); }
    bool CanRedo() const { return m_undone > 0; }
    int Count() const { return static_cast<int>(m_steps.size()); }
    int UndoneCount() const { return m_undone; }
    const UndoStep *Step(int index) const; // 0: the newest

    bool Modified() const { return m_modified; }
    void SetModified(bool modified) { m_modified = modified; }
    bool Busy() const { return m_busy; }
    bool Suspended() const { return m_suspended; }
    void SetSuspended(bool suspended) { m_suspended = suspended; }

    void SetControl(UndoTarget *control) { m_control = control; }
    UndoTarget *Control() const { return m_control; }

private:
    class Replay;
    void fireChange();

    std::deque<std::unique_ptr<UndoStep>> m_steps; // front: the newest
    int m_undone = 0;
    int m_limit = kDefaultLimit;
    bool m_modified = false;
    bool m_busy = false;
    bool m_suspended = false;
    UndoTarget *m_control = nullptr;
};

} // namespace qvx
