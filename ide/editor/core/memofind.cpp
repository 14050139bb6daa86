// Find and replace in the editor core: a search line by line from the caret line, forwards or
// backwards, that reads each line once and stops at the first line with a match; Replace and
// Replace All on top of it, one undo step for each replacement.
#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "ide/editor/core/memocore.h"
#include "ide/editor/core/refreshpause.h"
#include "ide/editor/core/undosteps.h"
#include "platform/textkit.h"

namespace qvx {

namespace {

bool isBlank(char ch)
{
    return ch == ' ' || ch == '\t';
}

// The text as it compares: bytes, ASCII letters folded unless the case must match.
bool sameAt(std::string_view hay, std::size_t at, std::string_view needle, bool matchCase)
{
    if (matchCase)
        return hay.compare(at, needle.size(), needle) == 0;
    for (std::size_t i = 0; i < needle.size(); ++i) {
        if (asciiLower(hay[at + i]) != asciiLower(needle[i]))
            return false;
    }
    return true;
}

// The next candidate at or after from (down) or at or before from (up); npos when none.
std::size_t occurrence(std::string_view hay, std::string_view needle, std::size_t from, bool down,
                       bool matchCase)
{
    if (needle.size() > hay.size())
        return std::string_view::npos;
    const std::size_t last = hay.size() - needle.size();
    if (matchCase)
        return down ? hay.find(needle, from) : hay.rfind(needle, from);
    if (down) {
        for (std::size_t at = from; at <= last; ++at) {
            if (sameAt(hay, at, needle, false))
                return at;
        }
        return std::string_view::npos;
    }
    for (std::size_t at = std::min(from, last) + 1; at-- > 0;) {
        if (sameAt(hay, at, needle, false))
            return at;
    }
    return std::string_view::npos;
}

// The first match in the search direction; with whole word, the first one bounded on both
// sides by a blank or an end of what is searched.
std::size_t findInLine(std::string_view hay, std::string_view needle, FindOptions options)
{
    std::size_t at = options.down ? 0 : hay.size();
    while (true) {
        at = occurrence(hay, needle, at, options.down, options.matchCase);
        if (at == std::string_view::npos || !options.wholeWord)
            return at;
        const std::size_t end = at + needle.size();
        if ((at == 0 || isBlank(hay[at - 1])) && (end == hay.size() || isBlank(hay[end])))
            return at;
        if (options.down)
            ++at;
        else if (at-- == 0)
            return std::string_view::npos;
    }
}

// One replacement: undo puts the old text back over the new one and selects nothing.
class ReplaceUndo final : public UndoStep {
public:
    ReplaceUndo(TextPos start, TextPos end, std::string oldText, TextPos after, std::string newText)
        : UndoStep(start, after, std::move(newText)), m_oldEnd(end), m_oldText(std::move(oldText))
    {
    }
    void Undo(UndoTarget &target) override
    {
        target.SelectRange(m_before, m_after);
        target.DoInsertText(m_oldText);
    }
    void Redo(UndoTarget &target) override
    {
        target.SelectRange(m_before, m_oldEnd);
        target.DoInsertText(m_text);
    }

private:
    TextPos m_oldEnd;
    std::string m_oldText;
};

} // namespace

void MemoCore::replaceRange(TextPos start, TextPos end, std::string_view text)
{
    if (!gateOpen())
        return;
    {
        EditPause pause(m_refresh);
        const std::string old = [&] {
            m_selStart = start;
            m_selEnd = end;
            return GetSelText();
        }();
        // Neither the removal nor the insertion records a step of its own.
        const std::string stored = ActiveLines().StoredForm(text);
        UndoList &undo = ActiveUndo();
        const bool suspended = undo.Suspended();
        undo.SetSuspended(true);
        removeSelection();
        m_caret = insertAt(start, stored);
        undo.SetSuspended(suspended);
        for (int line = start.y; line <= m_caret.y; ++line)
            SetLineModified(line, true);
        m_selStart = m_selEnd = m_extendPoint = m_caret;
        undo.AddUndo(std::make_unique<ReplaceUndo>(start, end, old, m_caret, stored));
    }
    finishEdit();
    m_host.invalidateAll();
}

std::optional<TextPos> MemoCore::findNext(std::string_view text, FindOptions options, bool place)
{
    if (text.empty())
        return std::nullopt;
    const LineStore &lines = ActiveLines();
    TextPos selStart = m_selStart;
    TextPos selEnd = m_selEnd;
    OrderPositions(selStart, selEnd);
    for (int line = m_caret.y;; line += options.down ? 1 : -1) {
        if (line < 0 || line >= lines.Count()) {
            m_selStart = m_selEnd = m_extendPoint = {0, 0};
            m_host.invalidateAll();
            if (OnSelectionChange)
                OnSelectionChange();
            return std::nullopt;
        }
        std::string_view hay = lines.Line(line);
        while (!hay.empty() && IsTrailingWhite(hay.back()))
            hay.remove_suffix(1);
        int offset = 0;
        if (selStart.y == line && selEnd.y == line) {
            if (options.down) {
                if (selEnd.x >= static_cast<int>(hay.size()))
                    continue;
                offset = std::max(selEnd.x, 0);
                hay.remove_prefix(std::size_t(offset));
            } else {
                hay = hay.substr(0, std::size_t(std::max(selStart.x, 0)));
            }
        }
        const std::size_t at = findInLine(hay, text, options);
        if (at == std::string_view::npos)
            continue;
        const TextPos start{static_cast<int>(at) + offset, line};
        const TextPos end{start.x + static_cast<int>(text.size()), line};
        if (place) {
            keyMove(start, false);
            SelectRange(start, end);
        } else {
            m_caret = m_selStart = start;
            m_selEnd = m_extendPoint = end;
        }
        return start;
    }
}

int MemoCore::FindText(std::string_view text, FindOptions options)
{
    const std::optional<TextPos> found = findNext(text, options);
    return found ? PosToCharIndex(found->x, found->y) : -1;
}

// The selection is replaced only when it is the find text: the dialog does not block, and
// what the user selected in between is not ours to overwrite.
bool MemoCore::ReplaceNext(std::string_view findText, std::string_view replaceText,
                           FindOptions options)
{
    if (findText.empty())
        return false;
    TextPos start = m_selStart;
    TextPos end = m_selEnd;
    OrderPositions(start, end);
    if (start != end && start.y == end.y) {
        const std::string selected = GetSelText();
        const bool same = selected.size() == findText.size() &&
                          (options.matchCase ? selected == findText
                                             : equalsIgnoringCase(selected, findText));
        if (same && gateOpen()) {
            replaceRange(start, end, replaceText);
            if (!options.down)
                keyMove(start, false); // the next search goes on before the new text
        }
    }
    return findNext(findText, options).has_value();
}

// Each search goes on from the text put in last (before it, searching up), so the run reads
// the text once and a replacement that holds the find text is not found again. The matches
// are not shown one by one: the caret goes from match to match without scrolling, and the
// fold rescan the changes need runs once, at the end.
int MemoCore::ReplaceAll(std::string_view findText, std::string_view replaceText,
                         FindOptions options)
{
    if (!gateOpen())
        return 0;
    int count = 0;
    std::optional<TextPos> previous;
    while (const std::optional<TextPos> found = findNext(findText, options, false)) {
        // An empty replacement leaves the next match where the last one was; that is progress.
        if (previous && *previous == *found && !replaceText.empty())
            break;
        previous = found;
        replaceRange(*found, m_selEnd, replaceText);
        if (!options.down)
            m_caret = m_selStart = m_selEnd = m_extendPoint = *found;
        ++count;
    }
    runPendingRescan();
    RefreshCursor();
    MakeCaretVisible();
    if (OnStatusChange)
        OnStatusChange();
    postCaret();
    DoCursorChange();
    return count;
}

} // namespace qvx
