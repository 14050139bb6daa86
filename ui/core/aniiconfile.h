// AniIconFile: an animated icon file (RIFF "ACON", ".ani") read into its header, rate and
// sequence tables and frames, with the player that steps through the frames on a 20 ms tick.
// The original bytes are kept unchanged for saving. Each frame is kept as a one-image ICO file
// (6-byte directory, one 16-byte entry, the image at offset 22), which the Qt side decodes.
//
// The reader follows the layout the files have in practice: "anih" after at most one LIST of
// exactly two information sub-chunks, then optional "rate" and "seq", then the LIST of "icon"
// frames; a frame chunk below 766 bytes ends the list. Damaged input never reads past the data:
// the reader stops where the data ends or a frame does not fit its chunk, keeping what it read.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace qvx {

// The 36-byte "anih" record.
struct AniHeader {
    std::uint32_t Size = 0;
    std::uint32_t Frames = 0;
    std::uint32_t Steps = 0;
    std::uint32_t Width = 0;
    std::uint32_t Height = 0;
    std::uint32_t BitCount = 0;
    std::uint32_t Planes = 0;
    std::uint32_t DefaultRate = 0; // jiffies (1/60 s)
    std::uint32_t Flags = 0;
};

class AniIconFile {
public:
    static constexpr std::size_t kMaxFrames = 64;
    static constexpr std::size_t kTableEntries = 128;
    // The rate entries that take the header's default rate before a "rate" chunk.
    static constexpr std::size_t kDefaultRateEntries = 81;
    // A frame chunk smaller than this ends the frame list.
    static constexpr std::uint32_t kSmallestFrame = 766;

    // Reads the file; the frames and tables are what the data holds up to where it ends or
    // goes wrong. The text says where reading stopped early, empty when it did not.
    std::string Load(std::span<const std::uint8_t> bytes);
    // Frees the frames and the data.
    void Clear();

    const std::vector<std::uint8_t> &Data() const { return m_data; }
    const AniHeader &Header() const { return m_header; }
    const std::array<std::uint32_t, kTableEntries> &Rates() const { return m_rates; }
    const std::array<std::uint32_t, kTableEntries> &Sequence() const { return m_sequence; }
    // Each frame as a one-image ICO file.
    const std::vector<std::vector<std::uint8_t>> &Frames() const { return m_frames; }
    std::size_t FrameCount() const { return m_frames.size(); }
    // From the last frame's directory entry.
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    void SetWidth(int width) { m_width = width; }
    void SetHeight(int height) { m_height = height; }

    // Playing: one 20 ms tick adds 2 to the counter; when it passes the current frame's rate
    // the next frame (frame 0 after the last) becomes current. True when the frame changed.
    bool Tick();
    int CurrentFrame() const { return m_current; }
    // A frame outside 0-63 or without an image selects frame 0; the counter restarts.
    void SetFrame(int frame);

private:
    std::vector<std::uint8_t> m_data;
    AniHeader m_header;
    std::array<std::uint32_t, kTableEntries> m_rates{};
    std::array<std::uint32_t, kTableEntries> m_sequence{};
    std::vector<std::vector<std::uint8_t>> m_frames;
    int m_width = 0;
    int m_height = 0;
    int m_current = 0;
    std::uint32_t m_ticks = 0;
};

} // namespace qvx
