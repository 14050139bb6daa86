// The animated icon reader as a fuzz target: the bytes as an ".ani" file, then the player run
// over whatever frames it kept.
#include <algorithm>
#include <span>

#include "tests/fuzz/targets/fuzzfiles.h"
#include "tests/fuzz/targets/fuzztargets.h"
#include "ui/core/aniiconfile.h"

namespace qvx::fuzz {

namespace {

// Little-endian read; the caller must make sure that at + 3 is inside bytes. The top byte is cast
// before its shift, since 0x80 or more shifted by 24 does not fit an int.
std::uint32_t u32At(const std::vector<std::uint8_t> &bytes, std::size_t at)
{
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
           static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

} // namespace

int fuzzAni(const std::uint8_t *data, std::size_t size)
{
    const std::span<const std::uint8_t> bytes(data, size);
    AniIconFile ani;
    (void)ani.Load(bytes);
    // Holds whether or not Load accepted the input, so its result is ignored.
    if (!std::equal(ani.Data().begin(), ani.Data().end(), bytes.begin(), bytes.end()))
        oracleFailed("the kept data differs from the input");
    if (ani.FrameCount() > AniIconFile::kMaxFrames)
        oracleFailed("more frames than the player holds");
    for (const auto &frame : ani.Frames()) {
        // 22 is the 6-byte icon header plus one 16-byte directory entry. The length test must come
        // first, as it keeps both reads in range. A 100-byte frame must give image offset 22 and
        // image size 78.
        if (frame.size() <= 22 || u32At(frame, 6 + 12) != 22 || u32At(frame, 6 + 8) != frame.size() - 22)
            oracleFailed("a frame is not a one-image icon file");
    }
    const int frames = static_cast<int>(ani.FrameCount());
    for (int k = 0; k < 300; ++k) {
        (void)ani.Tick();
        if (ani.CurrentFrame() < 0 || (frames > 0 && ani.CurrentFrame() >= frames) ||
            (frames == 0 && ani.CurrentFrame() != 0))
            oracleFailed("the player left the frames");
    }
    // With 10 frames, 1 selects frame 1, while -1, 63, 64 and 1000 fall back to 0.
    for (const int frame : {-1, 0, 1, 63, 64, 1000}) {
        ani.SetFrame(frame);
        if (ani.CurrentFrame() != (frame >= 0 && frame < frames ? frame : 0))
            oracleFailed("a frame number selected the wrong frame");
    }
    return 0;
}

} // namespace qvx::fuzz
