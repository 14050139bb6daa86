// Line markers: a text and an image index attached to a line. The gutter shows the image; the
// editing operations keep each marker on its line as lines are inserted, joined and deleted.
// Image lists are the view's business: the core keeps only indexes.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/color.h"

namespace qvx {

struct Marker {
    std::string Text;
    int ImageIndex = 0;
    int LineNumber = 0; // the line index the marker stands on

    friend bool operator==(const Marker &, const Marker &) = default;
};

class MarkerList {
public:
    // Gutter images: with UseDefaultMarkerImageIndex every marker shows the default image.
    bool UseDefaultMarkerImageIndex = false;
    int DefaultMarkerImageIndex = -1;
    Color ImageTransparentColor = colors::white;

    // Told of every marker added (line, text) and removed (line).
    std::function<void(int line, const std::string &text)> OnMarkerAdded;
    std::function<void(int line)> OnMarkerRemoved;

    int Count() const { return static_cast<int>(m_markers.size()); }
    const Marker &operator[](int index) const { return m_markers.at(static_cast<std::size_t>(index)); }
    Marker &operator[](int index) { return m_markers.at(static_cast<std::size_t>(index)); }
    Marker &AddMarker(int line, std::string text = {}, int imageIndex = 0);
    // An index outside the list is ignored.
    void Delete(int index);
    void Clear();

    bool HasMarker(int line) const;
    // A marker stands on a line after the given one.
    bool HasMarkerAfter(int line) const;
    // The first marker on the line, or nullptr.
    const Marker *MarkerAt(int line) const;
    Marker *MarkerAt(int line);
    // Its image index; -1 without a marker, so the gutter draws nothing.
    int MarkerImageIndex(int line) const;
    // Deletes the first marker on the line.
    void RemoveMarkerAt(int line);
    // Lines inserted at line: every marker on it or below moves one line down.
    void ShiftMarkersDown(int line);
    // Line joined to the one above: every marker on it or below moves one line up (never
    // above line 0).
    void ShiftMarkersUp(int line);

private:
    int indexAt(int line) const;

    std::vector<Marker> m_markers;
};

} // namespace qvx
