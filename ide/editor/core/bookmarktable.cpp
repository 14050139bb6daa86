/*
 * Stores line numbers in slots and mirrors them as marks in a LineStore. SetBookmark updates both
 * sides; LinesInserted and LinesRemoved only renumber the slots.
 */
#include "ide/editor/core/bookmarktable.h"

#include <algorithm>

#include "ide/editor/core/linestore.h"
#include "ide/editor/core/memoerror.h"

namespace qvx {

void BookmarkTable::checkIndex(int index)
{
    if (index < 0 || index >= kCount)
        throw MemoError(kInvalidBookmarkIndex);
}

int BookmarkTable::GetBookmark(int index) const
{
    checkIndex(index);
    return m_lines[index];
}

void BookmarkTable::SetBookmark(int index, int line, LineStore &lines)
{
    checkIndex(index);
    const int old = m_lines[index];
    if (line < -1 || lines.Count() == 0)
        line = -1;
    line = std::min(line, lines.Count() - 1);
    // The slot is overwritten before the search below, so its former value no longer counts there.
    // Setting the same line again finds old and leaves the mark alone.
    m_lines[index] = line;
    // Another bookmark on the old line keeps its mark.
    if (old >= 0 && std::find(m_lines.begin(), m_lines.end(), old) == m_lines.end()) {
        if (LineProps *props = lines.GetLineProp(old))
            props->bookmark = false;
    }
    if (line >= 0) {
        if (LineProps *props = lines.CreateLineProp(line))
            props->bookmark = true;
    }
}

void BookmarkTable::LinesInserted(int index, int count)
{
    for (int &line : m_lines) {
        if (line >= index)
            line += count;
    }
}

void BookmarkTable::LinesRemoved(int index, int count)
{
    for (int &line : m_lines) {
        if (line < index)
            continue;
        // With index 3 and count 2, bookmarks on 3 and 4 become -1 and one on 5 becomes 3.
        line = line < index + count ? -1 : line - count;
    }
}

} // namespace qvx
