// What the core needs to know of the text font: the extents of sample texts and whether the
// face has a fixed pitch. The view measures with the real font; tests use fixed numbers.
#pragma once

#include <string>
#include <string_view>

namespace qvx {

struct TextExtent {
    int width = 0;
    int height = 0;
};

class FontMetrics {
public:
    virtual ~FontMetrics() = default;
    virtual TextExtent Extent(std::string_view text) const = 0;
    virtual bool FixedPitch() const = 0;
};

// The character cell: the extent of "W".
inline TextExtent CellSize(const FontMetrics &metrics)
{
    return metrics.Extent("W");
}

// A face whose "W" and "i" differ in width, or that says it is not of fixed pitch, is
// proportional.
inline bool IsProportional(const FontMetrics &metrics)
{
    return !metrics.FixedPitch() || metrics.Extent("W").width != metrics.Extent("i").width;
}

// The face the text is drawn in: a proportional one is replaced by the system's fixed font.
inline std::string ChooseTextFace(const std::string &face, const FontMetrics &metrics,
                                  const std::string &systemFixedFace)
{
    return IsProportional(metrics) ? systemFixedFace : face;
}

} // namespace qvx
