// The text documents' source formatting.
#include <algorithm>
#include <string>
#include <vector>

#include "ide/documents/core/memo/editorfilememo.h"
#include "ide/documents/core/memo/memosearchui.h"
#include "ide/editor/core/undolist.h"

namespace qvx {

void TeditorFileMemo::FormatSource()
{
    if (TMemoSearchUi *ui = MemoSearchUi())
        ui->ShowFormatDialog(*this);
}

// Only the lines that changed are replaced, in one edit, so that one Undo restores them and
// the editor's marks on the lines around stay.
void TeditorFileMemo::FormatText(const FormatOptions &options, bool selectionOnly)
{
    WithSourceAttached([&](MemoCore &memo) {
        const LineStore &store = memo.ActiveLines();
        std::vector<std::string> lines;
        lines.reserve(static_cast<std::size_t>(store.Count()));
        for (int i = 0; i < store.Count(); ++i)
            lines.emplace_back(store.Line(i));
        int first = -1;
        int last = -1;
        if (selectionOnly && memo.HasSelection()) {
            first = std::min(memo.SelStart().y, memo.SelEnd().y);
            last = std::max(memo.SelStart().y, memo.SelEnd().y);
        }
        const std::vector<std::string> formatted = FormatLines(lines, first, last, options);
        if (formatted == lines)
            return;
        const auto oldCount = lines.size();
        const auto newCount = formatted.size();
        std::size_t head = 0;
        while (head < oldCount && head < newCount && lines[head] == formatted[head])
            ++head;
        std::size_t tail = 0;
        while (tail < oldCount - head && tail < newCount - head &&
               lines[oldCount - 1 - tail] == formatted[newCount - 1 - tail])
            ++tail;
        // Both stretches hold a line, so the edit is a replacement of whole lines.
        while (head + tail >= oldCount || head + tail >= newCount) {
            if (head > 0)
                --head;
            else
                --tail;
        }
        const int oldLast = static_cast<int>(oldCount - 1 - tail);
        const auto from = static_cast<std::ptrdiff_t>(head);
        std::vector<std::string> removed(lines.begin() + from,
                                         lines.end() - static_cast<std::ptrdiff_t>(tail));
        std::vector<std::string> added(formatted.begin() + from,
                                       formatted.end() - static_cast<std::ptrdiff_t>(tail));
        std::string text;
        for (std::size_t i = 0; i < added.size(); ++i) {
            if (i > 0)
                text += "\r\n";
            text += added[i];
        }
        const int start = memo.PosToCharIndex(0, static_cast<int>(head));
        const int end = memo.PosToCharIndex(
            static_cast<int>(lines[static_cast<std::size_t>(oldLast)].size()), oldLast);
        memo.SetCurY(static_cast<int>(head));
        memo.SetCurX(0);
        // SetSelStart keeps the selection's length: the user's selection would carry the
        // replaced range past the text's end, where the offsets give the text's start.
        memo.ResetSelection();
        memo.SetSelStart(start);
        memo.SetSelLength(end - start);
        // The replacement records one step of its own instead of a delete and an insert.
        UndoList &undo = memo.ActiveUndo();
        const bool suspended = undo.Suspended();
        undo.SetSuspended(true);
        memo.DoInsertText(text);
        undo.SetSuspended(suspended);
        undo.AddUndo(std::make_unique<ReplaceLinesUndo>(static_cast<int>(head),
                                                        std::move(removed), std::move(added)));
    });
    SetModified(true);
}

} // namespace qvx
