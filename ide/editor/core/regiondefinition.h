// A fold region definition of a styler: the words that name, open and close a kind of region
// the editor can fold ("namespace" from "{" to "}", "#region" to "#endregion").
#pragma once

#include <string>
#include <string_view>

namespace qvx {

enum class RegionType {
    rtOpen,   // from the identifier to the line before the next open identifier, or the end
    rtClosed, // from the identifier or start word to the matching end word
    rtFile,   // from the identifier to the last line
    rtIgnore, // matched like rtClosed, but never a region
};

class RegionDefinition {
public:
    RegionDefinition() = default;
    RegionDefinition(std::string_view identifier, std::string_view regionStart,
                     std::string_view regionEnd, RegionType type = RegionType::rtClosed,
                     bool showComments = false);

    // The three texts lose leading and trailing blanks when set.
    const std::string &Identifier() const { return m_identifier; }
    void SetIdentifier(std::string_view text);
    const std::string &RegionStart() const { return m_regionStart; }
    void SetRegionStart(std::string_view text);
    const std::string &RegionEnd() const { return m_regionEnd; }
    void SetRegionEnd(std::string_view text);

    RegionType Type() const { return m_type; }
    void SetType(RegionType type) { m_type = type; }
    // A collapsed start line of this kind shows a caption.
    bool ShowComments() const { return m_showComments; }
    void SetShowComments(bool show) { m_showComments = show; }

    // Copies the type and the three texts; ShowComments stays.
    void Assign(const RegionDefinition &other);

    // Matched like a closed region: its start and end words count.
    bool IsClosedKind() const { return m_type == RegionType::rtClosed || m_type == RegionType::rtIgnore; }

private:
    std::string m_identifier;
    std::string m_regionStart;
    std::string m_regionEnd;
    RegionType m_type = RegionType::rtClosed;
    bool m_showComments = false;
};

} // namespace qvx
