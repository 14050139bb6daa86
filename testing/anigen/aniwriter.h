// Writes animated icon files (RIFF "ACON") chunk by chunk for the tests, the fuzz seeds and the
// IDE's two animated icons. Frames are one-image ICO files made by hand: a 32-bit bitmap with
// its AND mask, drawn by a function of the pixel. Every field can be forged.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qvx::test {

using Bytes = std::vector<std::uint8_t>;

// 0xAARRGGBB of the pixel (x, y) of a frame; alpha 0 is transparent.
using PixelFunction = std::function<std::uint32_t(int x, int y)>;

// A one-image ICO file of size x size pixels.
Bytes IcoFrame(int size, const PixelFunction &pixel);
// A disc with a lighter wedge turned by frame/frames of a full turn: the frames of a spinner.
Bytes SpinnerFrame(int size, int frame, int frames, std::uint32_t colour);

struct AniChunk {
    std::string id; // four characters
    Bytes data;
};

class AniWriter {
public:
    // A frame: its ICO file as the data of an "icon" chunk.
    AniWriter &frame(Bytes ico);
    // A "rate" chunk with these entries.
    AniWriter &rates(std::vector<std::uint32_t> rates);
    AniWriter &sequence(std::vector<std::uint32_t> steps);
    AniWriter &defaultRate(std::uint32_t jiffies);
    // A LIST "INFO" with an "INAM" and an "IART" sub-chunk before "anih".
    AniWriter &info(std::string name, std::string artist);
    // The header's frame count; by default the number of frames.
    AniWriter &frameCount(std::uint32_t count);

    Bytes build() const;

private:
    std::vector<Bytes> m_frames;
    std::optional<std::vector<std::uint32_t>> m_rates;
    std::optional<std::vector<std::uint32_t>> m_sequence;
    std::optional<std::pair<std::string, std::string>> m_info;
    std::optional<std::uint32_t> m_frameCount;
    std::uint32_t m_defaultRate = 6;
};

// A chunk as written: identifier, size, data and a pad byte to an even length.
Bytes Chunk(const std::string &id, const Bytes &data);
void PutU32(Bytes &bytes, std::uint32_t value);
void PutU16(Bytes &bytes, std::uint16_t value);

} // namespace qvx::test

namespace qvx::test {

// The standard set of files: good ones and damaged ones (named "damaged-...").
struct AniFixture {
    std::string name;
    Bytes bytes;
};
std::vector<AniFixture> AniFixtures();
// The rates of "three-frames.ani" and the default rate of "no-rate.ani", in jiffies.
inline const std::vector<std::uint32_t> kThreeFrameRates = {3, 6, 9};
inline constexpr std::uint32_t kNoRateDefault = 4;

// The IDE's own icons: the File button (48 pixels) and the help icon (32 pixels).
Bytes FileButtonAnimation();
Bytes HelpIconAnimation();

} // namespace qvx::test
