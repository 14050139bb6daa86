/*
 * Parses an animated icon from a byte buffer and plays its frames. Load copies the input into
 * m_data and walks it once with a forward-moving Cursor, filling the header first, then the rate
 * and sequence tables, then the frames, which frameIcon rebuilds one by one. A read that does not
 * fit leaves the cursor in place, and Load turns that position into its message through stopped.
 * Tick and SetFrame work on what Load stored: m_current selects the frame and its rate entry, and
 * m_ticks counts up since the last change.
 */
#include "ui/core/aniiconfile.h"

#include <algorithm>
#include <string_view>

namespace qvx {

namespace {

constexpr std::size_t kChunkHeaderSize = 8;
constexpr std::size_t kAniHeaderSize = 36;
constexpr std::size_t kIconDirSize = 6;
constexpr std::size_t kIconEntrySize = 16;
constexpr std::size_t kImageStart = kIconDirSize + kIconEntrySize; // 22
constexpr std::size_t kEntryBytesInRes = 8;
constexpr std::size_t kEntryImageOffset = 12;

// Little-endian, whatever the host: bytes 10 02 00 00 (hex) give 528. The caller must have checked
// that four bytes exist at `at`. The casts come before the shifts because a plain byte would be
// promoted to a signed int, whose sign bit a shift by 24 can reach.
std::uint32_t readU32(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
           static_cast<std::uint32_t>(bytes[at + 2]) << 16 |
           static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

void writeU32(std::vector<std::uint8_t> &bytes, std::size_t at, std::uint32_t value)
{
    for (int k = 0; k < 4; ++k)
        bytes[at + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(value >> (8 * k));
}

struct ChunkHeader {
    std::string Id; // without the characters at or below the blank
    std::uint32_t Size = 0;
};

// Identifiers match by containment once blanks and control bytes are gone ("seq " is "seq").
bool isChunk(const ChunkHeader &header, std::string_view name)
{
    return header.Id.find(name) != std::string::npos;
}

// Reads forward through the data; every read is checked against what remains.
class Cursor {
public:
    explicit Cursor(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}

    // Cannot wrap below zero, since Take and SkipPad both test what is left before they move m_at.
    std::size_t Remaining() const { return m_bytes.size() - m_at; }
    std::size_t Offset() const { return m_at; }

    bool Take(std::size_t count, std::span<const std::uint8_t> &out)
    {
        // Comparing with the remainder avoids the sum m_at + count, which a huge count could
        // overflow. On failure neither the position nor `out` changes.
        if (count > Remaining())
            return false;
        out = m_bytes.subspan(m_at, count);
        m_at += count;
        return true;
    }
    bool Skip(std::size_t count)
    {
        std::span<const std::uint8_t> ignored;
        return Take(count, ignored);
    }
    // A chunk's data is padded to an even length; a missing pad byte at the very end is no
    // harm.
    void SkipPad(std::uint32_t size)
    {
        if (size % 2 != 0 && Remaining() > 0)
            ++m_at;
    }
    // The size is passed on as the file states it; whether that much data exists shows only when
    // the caller takes or skips it.
    bool Header(ChunkHeader &header)
    {
        std::span<const std::uint8_t> bytes;
        if (!Take(kChunkHeaderSize, bytes))
            return false;
        header.Id.clear();
        for (std::size_t k = 0; k < 4; ++k) {
            if (bytes[k] > ' ')
                header.Id += static_cast<char>(bytes[k]);
        }
        header.Size = readU32(bytes, 4);
        return true;
    }
    // The rest of a chunk of which `used` bytes were read, and its pad byte.
    bool SkipRest(std::uint32_t size, std::size_t used)
    {
        // The comparison comes first because size - used is unsigned and would wrap for a chunk
        // shorter than what was already read. The pad still follows the stated size, not the bytes
        // used.
        if (size > used && !Skip(size - used))
            return false;
        SkipPad(size);
        return true;
    }

private:
    std::span<const std::uint8_t> m_bytes;
    std::size_t m_at = 0;
};

std::string stopped(const Cursor &cursor, const std::string &what)
{
    return what + " at offset " + std::to_string(cursor.Offset()) + " (" +
           std::to_string(cursor.Remaining()) + " bytes left)";
}

// Copies what fits of a "rate" or "seq" chunk over the start of its table; the rest is skipped.
bool readTable(Cursor &cursor, std::uint32_t size,
               std::array<std::uint32_t, AniIconFile::kTableEntries> &table)
{
    constexpr std::size_t kTableBytes = AniIconFile::kTableEntries * 4;
    const std::size_t copied = std::min<std::size_t>(size, kTableBytes);
    std::span<const std::uint8_t> bytes;
    if (!cursor.Take(copied, bytes))
        return false;
    // The table's present values go into the buffer first, so a short chunk changes only the bytes
    // it has. A size of 6 replaces entry 0 and the low two bytes of entry 1; the other entries
    // keep their values, such as the default rate.
    std::vector<std::uint8_t> raw(kTableBytes);
    for (std::size_t i = 0; i < table.size(); ++i)
        writeU32(raw, i * 4, table[i]);
    std::copy(bytes.begin(), bytes.end(), raw.begin());
    for (std::size_t i = 0; i < table.size(); ++i)
        table[i] = readU32(raw, i * 4);
    return cursor.SkipRest(size, copied);
}

AniHeader headerFrom(std::span<const std::uint8_t> bytes)
{
    AniHeader header;
    // The order is that of the record: nine fields of four bytes fill the 36 bytes Load takes, so
    // a field moved here would read another's value.
    std::uint32_t *fields[] = {&header.Size,     &header.Frames, &header.Steps,
                               &header.Width,    &header.Height, &header.BitCount,
                               &header.Planes,   &header.DefaultRate, &header.Flags};
    for (std::size_t i = 0; i < std::size(fields); ++i)
        *fields[i] = readU32(bytes, i * 4);
    return header;
}

// The frame's image as a one-image ICO file; nothing when the entry's offset or the chunk's
// size cannot hold the directory and an image.
std::vector<std::uint8_t> frameIcon(std::span<const std::uint8_t> chunk)
{
    if (chunk.size() < kImageStart)
        return {};
    // Bytes 18 to 21, the last ones the size check above guarantees. The offset counts from the
    // start of the chunk.
    const std::uint32_t offset = readU32(chunk, kIconDirSize + kEntryImageOffset);
    if (offset < kImageStart || offset >= chunk.size())
        return {};
    const std::span<const std::uint8_t> image = chunk.subspan(offset);
    // Only the first directory entry is copied, so an image behind a longer directory moves
    // forward to 22. With two entries and an image at 38, a chunk of 1000 bytes gives 962 image
    // bytes and an icon of 984. Image count, byte size and offset are rewritten to match.
    std::vector<std::uint8_t> icon(chunk.begin(), chunk.begin() + kImageStart);
    icon[4] = 1; // one image
    icon[5] = 0;
    writeU32(icon, kIconDirSize + kEntryBytesInRes, static_cast<std::uint32_t>(image.size()));
    writeU32(icon, kIconDirSize + kEntryImageOffset, static_cast<std::uint32_t>(kImageStart));
    icon.insert(icon.end(), image.begin(), image.end());
    return icon;
}

} // namespace

void AniIconFile::Clear()
{
    m_data.clear();
    m_header = {};
    m_rates.fill(0);
    m_sequence.fill(0);
    m_frames.clear();
    m_width = 0;
    m_height = 0;
    m_current = 0;
    m_ticks = 0;
}

std::string AniIconFile::Load(std::span<const std::uint8_t> bytes)
{
    Clear();
    m_data.assign(bytes.begin(), bytes.end());
    // Empty input is no error: everything stays cleared and the text is empty.
    if (bytes.empty())
        return {};
    // The cursor runs over the member copy, so the spans it hands out stay valid while m_data is
    // left alone.
    Cursor cursor(m_data);
    ChunkHeader chunk;
    std::span<const std::uint8_t> field;
    // The RIFF header and its form type, then the first chunk.
    if (!cursor.Header(chunk) || !cursor.Skip(4) || !cursor.Header(chunk))
        return stopped(cursor, "the file ends in its RIFF header");
    if (!isChunk(chunk, "anih")) {
        // A LIST of information: its type and two sub-chunks, then "anih".
        if (!cursor.Skip(4) || !cursor.Header(chunk))
            return stopped(cursor, "the file ends in its information list");
        if (!isChunk(chunk, "anih")) {
            // `chunk` already holds the first sub-chunk's header. The first pass skips its data
            // and reads the second header, the second pass skips that and reads the header of
            // "anih".
            for (int k = 0; k < 2; ++k) {
                if (!cursor.SkipRest(chunk.Size, 0) || !cursor.Header(chunk))
                    return stopped(cursor, "the file ends in its information list");
            }
        }
    }
    const std::uint32_t anihSize = chunk.Size;
    if (!cursor.Take(kAniHeaderSize, field))
        return stopped(cursor, "the file ends in its \"anih\" record");
    m_header = headerFrom(field);
    // The entries past these stay 0 from Clear. They are beyond the reach of playback, whose frame
    // index stays below kMaxFrames.
    std::fill_n(m_rates.begin(), kDefaultRateEntries, m_header.DefaultRate);
    if (!cursor.SkipRest(anihSize, kAniHeaderSize) || !cursor.Header(chunk))
        return stopped(cursor, "the file ends after its \"anih\" record");

    // A missing optional chunk costs nothing: the header just read stays in `chunk` for the next
    // test. After a table is read, the following header must be loaded for the same reason.
    if (isChunk(chunk, "rate")) {
        if (!readTable(cursor, chunk.Size, m_rates) || !cursor.Header(chunk))
            return stopped(cursor, "the file ends in its \"rate\" chunk");
    }
    if (isChunk(chunk, "seq")) {
        if (!readTable(cursor, chunk.Size, m_sequence) || !cursor.Header(chunk))
            return stopped(cursor, "the file ends in its \"seq\" chunk");
    }
    // Another chunk here gives no frames and no message, but the header and tables remain.
    if (!isChunk(chunk, "LIST"))
        return {};
    if (!cursor.Skip(4))
        return stopped(cursor, "the file ends in its frame list");
    // The count comes from the file, so it is capped; this also keeps m_current inside m_rates.
    const std::size_t frames = std::min<std::size_t>(m_header.Frames, kMaxFrames);
    std::string problem;
    for (std::size_t n = 0; n < frames; ++n) {
        if (!cursor.Header(chunk)) {
            problem = stopped(cursor, "the file ends before frame " + std::to_string(n));
            break;
        }
        // Ends the list without a message. Frames that pass have at least 766 bytes, so the reads
        // of the directory entry below are in range.
        if (chunk.Size < kSmallestFrame)
            break;
        std::span<const std::uint8_t> body;
        if (!cursor.Take(chunk.Size, body)) {
            problem = stopped(cursor, "the file ends in frame " + std::to_string(n));
            break;
        }
        cursor.SkipPad(chunk.Size);
        std::vector<std::uint8_t> icon = frameIcon(body);
        if (icon.empty()) {
            problem = "frame " + std::to_string(n) + " has its image outside its chunk";
            // The cursor is already past this chunk, so the later frames are still read. A later
            // problem replaces this text.
            continue;
        }
        m_width = body[kIconDirSize];
        m_height = body[kIconDirSize + 1];
        m_frames.push_back(std::move(icon));
    }
    return problem;
}

bool AniIconFile::Tick()
{
    m_ticks += 2;
    // The counter must exceed the rate, not just reach it: with a rate of 10 it passes 2, 4, 6, 8
    // and 10, and the sixth call, at 12, moves on. A rate of 0 moves on at each call.
    if (m_rates[static_cast<std::size_t>(m_current)] >= m_ticks)
        return false;
    m_ticks = 0;
    const int next = m_current + 1;
    m_current = next >= static_cast<int>(kMaxFrames) || next >= static_cast<int>(m_frames.size())
                    ? 0
                    : next;
    return true;
}

void AniIconFile::SetFrame(int frame)
{
    m_current = frame < 0 || frame >= static_cast<int>(m_frames.size()) ? 0 : frame;
    m_ticks = 0;
}

} // namespace qvx
