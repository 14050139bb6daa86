// The embossed look of a disabled toolbar image: the image's dark parts drawn once in the
// highlight colour one pixel right and down, then in the shadow colour in place; its light
// parts vanish. ui/disabledimage.h draws it with Qt.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace qvx {

// Pure black and every pixel that is not "light" count as dark; a pixel is light when pure
// white, or when one channel is above 127 while another is not zero. So pure red (255, 0, 0)
// is dark and (200, 200, 50) is light.
bool isDarkPixel(std::uint8_t red, std::uint8_t green, std::uint8_t blue);

enum class Emboss : std::uint8_t { None, Highlight, Shadow };

// The embossed picture of an image given as rows of 0x..RRGGBB pixels (the top byte is
// ignored; the image already lies on white): (width + 1) x (height + 1) entries, row by row.
// It is drawn on a button face or a menu item, larger than the image, so the highlight of
// the last column and row shows one pixel past the image's right and bottom edges. A `pixels`
// span shorter than width x height gives an empty picture.
std::vector<Emboss> embossDisabled(std::span<const std::uint32_t> pixels, int width, int height);

} // namespace qvx
