/*
 * Keeps markers in the order they were added, not sorted by line, so lookups by line scan from the
 * front and the earliest added marker wins when several share a line. Removal by line and clearing
 * both go through Delete, which tells the removal handler. The shifts change line numbers in place
 * and call no handler.
 */
#include "ide/editor/core/markerlist.h"

#include <algorithm>
#include <utility>

namespace qvx {

// The returned reference points into the vector, so a later add or delete can leave it dangling.
Marker &MarkerList::AddMarker(int line, std::string text, int imageIndex)
{
    m_markers.push_back({std::move(text), imageIndex, line});
    if (OnMarkerAdded)
        OnMarkerAdded(line, m_markers.back().Text);
    return m_markers.back();
}

void MarkerList::Delete(int index)
{
    if (index < 0 || index >= Count())
        return;
    // Read before the erase, because the handler runs once the marker is gone.
    const int line = m_markers[static_cast<std::size_t>(index)].LineNumber;
    m_markers.erase(m_markers.begin() + index);
    if (OnMarkerRemoved)
        OnMarkerRemoved(line);
}

void MarkerList::Clear()
{
    // Going from the back, no erase has to move other markers.
    while (!m_markers.empty())
        Delete(Count() - 1);
}

int MarkerList::indexAt(int line) const
{
    const auto found = std::find_if(m_markers.begin(), m_markers.end(),
                                    [line](const Marker &marker) { return marker.LineNumber == line; });
    return found == m_markers.end() ? -1 : static_cast<int>(found - m_markers.begin());
}

bool MarkerList::HasMarker(int line) const
{
    return indexAt(line) >= 0;
}

bool MarkerList::HasMarkerAfter(int line) const
{
    return std::any_of(m_markers.begin(), m_markers.end(),
                       [line](const Marker &marker) { return marker.LineNumber > line; });
}

const Marker *MarkerList::MarkerAt(int line) const
{
    const int index = indexAt(line);
    return index < 0 ? nullptr : &m_markers[static_cast<std::size_t>(index)];
}

Marker *MarkerList::MarkerAt(int line)
{
    // as_const picks the const overload; without it this would call itself forever.
    return const_cast<Marker *>(std::as_const(*this).MarkerAt(line));
}

int MarkerList::MarkerImageIndex(int line) const
{
    const Marker *marker = MarkerAt(line);
    return marker ? marker->ImageIndex : -1;
}

void MarkerList::RemoveMarkerAt(int line)
{
    // Without a marker the index is -1, which Delete ignores.
    Delete(indexAt(line));
}

void MarkerList::ShiftMarkersDown(int line)
{
    for (auto marker = m_markers.rbegin(); marker != m_markers.rend(); ++marker) {
        if (marker->LineNumber >= line)
            ++marker->LineNumber;
    }
}

void MarkerList::ShiftMarkersUp(int line)
{
    for (auto marker = m_markers.rbegin(); marker != m_markers.rend(); ++marker) {
        if (marker->LineNumber >= line && marker->LineNumber > 0)
            --marker->LineNumber;
    }
}

} // namespace qvx
