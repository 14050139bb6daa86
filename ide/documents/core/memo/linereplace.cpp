/*
 * Replaces a run of whole lines by selecting them in the editor and inserting the joined new text
 * over the selection. The undo list is suspended meanwhile, and one entry holding the old and new
 * lines is then added by hand.
 */
#include "ide/documents/core/memo/linereplace.h"

#include "ide/editor/core/undosteps.h"

namespace qvx {

bool ReplaceLinesAsOneStep(MemoCore &memo, int first, const std::vector<std::string> &lines)
{
    const LineStore &store = memo.ActiveLines();
    const int last = first + static_cast<int>(lines.size()) - 1;
    if (memo.GetReadOnly() || !memo.CanPaste() || lines.empty() || first < 0 ||
        last >= store.Count())
        return false;
    std::vector<std::string> old;
    old.reserve(lines.size());
    for (int i = first; i <= last; ++i)
        old.emplace_back(store.Line(i));
    if (old == lines)
        return false;
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            text += "\r\n";
        text += lines[i];
    }
    memo.MoveCaret(0, first, false);
    // The selection stops before the last line's break, which is why the joined text has breaks
    // only between its lines.
    memo.MoveCaret(static_cast<int>(old.back().size()), last, true);
    // One step of its own instead of the deletion and the insertion the editor would record.
    UndoList &undo = memo.ActiveUndo();
    const bool suspended = undo.Suspended();
    undo.SetSuspended(true);
    memo.DoInsertText(text);
    // Puts back the state found, so a list that was already suspended stays so.
    undo.SetSuspended(suspended);
    undo.AddUndo(std::make_unique<ReplaceLinesUndo>(first, std::move(old), lines));
    return true;
}

} // namespace qvx
