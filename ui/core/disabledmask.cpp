#include "ui/core/disabledmask.h"

#include <array>
#include <cstddef>

namespace qvx {

bool isDarkPixel(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    const std::array<std::uint8_t, 3> channels{red, green, blue};
    for (std::size_t bright = 0; bright < channels.size(); ++bright) {
        if (channels[bright] <= 127)
            continue;
        for (std::size_t other = 0; other < channels.size(); ++other) {
            if (other != bright && channels[other] != 0)
                return false;
        }
    }
    // Pure black is dark, pure white light, as the rule above already says.
    return true;
}

std::vector<Emboss> embossDisabled(std::span<const std::uint32_t> pixels, int width, int height)
{
    if (width <= 0 || height <= 0)
        return {};
    const auto columns = static_cast<std::size_t>(width);
    const auto rows = static_cast<std::size_t>(height);
    if (pixels.size() / columns < rows)
        return {};
    // In row order a pixel's highlight lands on a pixel not visited yet, whose own shadow,
    // when it is dark, then covers it: the highlight is painted first, the shadow over it.
    const std::size_t canvasColumns = columns + 1;
    std::vector<Emboss> picture(canvasColumns * (rows + 1), Emboss::None);
    for (std::size_t y = 0; y < rows; ++y) {
        for (std::size_t x = 0; x < columns; ++x) {
            const std::uint32_t rgb = pixels[y * columns + x];
            const auto channel = [rgb](int shift) { return static_cast<std::uint8_t>(rgb >> shift); };
            if (!isDarkPixel(channel(16), channel(8), channel(0)))
                continue;
            picture[(y + 1) * canvasColumns + x + 1] = Emboss::Highlight;
            picture[y * canvasColumns + x] = Emboss::Shadow;
        }
    }
    return picture;
}

} // namespace qvx
