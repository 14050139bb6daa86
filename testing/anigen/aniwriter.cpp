/*
 * Lays out animated icon files in memory as RIFF chunks, each frame a complete ICO file of its
 * own. SpinnerFrame supplies a colour for each pixel, and IcoFrame turns such a function into
 * colour rows and mask. The AniWriter setters just store their argument and return the writer for
 * chaining. No bytes are made until build(), which sets the chunk order itself, so only the order
 * of the frame() calls shows in the file.
 */
#include "testing/anigen/aniwriter.h"

#include <cmath>
#include <numbers>

namespace qvx::test {

void PutU32(Bytes &bytes, std::uint32_t value)
{
    // Lowest byte first: 0x01020304 is appended as 04 03 02 01.
    for (int k = 0; k < 4; ++k)
        bytes.push_back(static_cast<std::uint8_t>(value >> (8 * k)));
}

void PutU16(Bytes &bytes, std::uint16_t value)
{
    bytes.push_back(static_cast<std::uint8_t>(value));
    bytes.push_back(static_cast<std::uint8_t>(value >> 8));
}

Bytes Chunk(const std::string &id, const Bytes &data)
{
    Bytes chunk(id.begin(), id.end());
    // A short identifier is filled with spaces and a long one cut, so the size field is at offset
    // 4 whatever the caller passed.
    chunk.resize(4, ' ');
    // The size leaves out the header and the pad byte: 5 bytes of data store 5 but take 14 bytes
    // in the file.
    PutU32(chunk, static_cast<std::uint32_t>(data.size()));
    chunk.insert(chunk.end(), data.begin(), data.end());
    if (data.size() % 2 != 0)
        chunk.push_back(0);
    return chunk;
}

Bytes IcoFrame(int size, const PixelFunction &pixel)
{
    const auto side = static_cast<std::uint32_t>(size);
    // Mask rows hold one bit per pixel, rounded up to whole 32-bit words: 4 bytes for 16 pixels, 8
    // bytes for 48.
    const std::uint32_t maskRow = (side + 31) / 32 * 4;
    // For 16 pixels this is 40 + 1024 + 64 = 1128, and the whole file has 1150 bytes.
    const std::uint32_t imageSize = 40 + side * side * 4 + maskRow * side;
    Bytes ico;
    PutU16(ico, 0); // reserved
    PutU16(ico, 1); // icon
    PutU16(ico, 1); // one image
    ico.push_back(static_cast<std::uint8_t>(side));
    ico.push_back(static_cast<std::uint8_t>(side));
    ico.push_back(0); // colours
    ico.push_back(0);
    PutU16(ico, 1);  // planes
    PutU16(ico, 32); // bits per pixel
    PutU32(ico, imageSize);
    // The 6-byte directory and its single 16-byte entry come first.
    PutU32(ico, 22); // image offset
    // BITMAPINFOHEADER: the height counts the colour bits and the mask.
    PutU32(ico, 40);
    PutU32(ico, side);
    PutU32(ico, side * 2);
    PutU16(ico, 1);
    PutU16(ico, 32);
    for (int k = 0; k < 6; ++k)
        PutU32(ico, 0);
    for (int y = size - 1; y >= 0; --y) { // bottom-up, BGRA
        for (int x = 0; x < size; ++x)
            PutU32(ico, pixel(x, y));
    }
    for (int y = size - 1; y >= 0; --y) {
        Bytes row(maskRow, 0);
        for (int x = 0; x < size; ++x) {
            // The function is asked a second time for each pixel, so it must give the same answer
            // both times. The leftmost pixel has the highest bit: a transparent x = 10 sets 0x20
            // in byte 1.
            if ((pixel(x, y) >> 24) == 0)
                row[static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
        }
        ico.insert(ico.end(), row.begin(), row.end());
    }
    return ico;
}

Bytes SpinnerFrame(int size, int frame, int frames, std::uint32_t colour)
{
    // For 16 pixels the centre is 7.5, between pixels 7 and 8, which keeps the disc symmetrical.
    const double centre = (size - 1) / 2.0;
    const double radius = size / 2.0 - 1;
    const double turn = 2 * std::numbers::pi * frame / frames;
    const auto lighter = [](std::uint32_t rgb) {
        std::uint32_t out = 0;
        for (int shift = 0; shift < 24; shift += 8) {
            const std::uint32_t c = (rgb >> shift) & 0xFF;
            // Halfway to white for each channel: 0x2A becomes 0x94. The result is at most 255, so
            // nothing carries into the next channel.
            out |= ((c + 255) / 2) << shift;
        }
        return out;
    };
    return IcoFrame(size, [&](int x, int y) -> std::uint32_t {
        const double dx = x - centre;
        const double dy = y - centre;
        const double distance = std::hypot(dx, dy);
        if (distance > radius)
            return 0;
        if (distance > radius - 1.5)
            return 0xFF000000 | (colour & 0x7F7F7F); // a darker rim
        double angle = std::atan2(dy, dx) - turn;
        // Brings the difference back to -pi..pi; without it a wedge lying across the point where
        // atan2 jumps would lose a part.
        angle = std::remainder(angle, 2 * std::numbers::pi);
        // The wedge spans 72 degrees, and the inner third of the disc stays plain.
        const bool wedge = std::abs(angle) < std::numbers::pi / 5 && distance > radius / 3;
        return 0xFF000000 | (wedge ? lighter(colour) : colour);
    });
}

AniWriter &AniWriter::frame(Bytes ico)
{
    m_frames.push_back(std::move(ico));
    return *this;
}

AniWriter &AniWriter::rates(std::vector<std::uint32_t> rates)
{
    m_rates = std::move(rates);
    return *this;
}

AniWriter &AniWriter::sequence(std::vector<std::uint32_t> steps)
{
    m_sequence = std::move(steps);
    return *this;
}

AniWriter &AniWriter::defaultRate(std::uint32_t jiffies)
{
    m_defaultRate = jiffies;
    return *this;
}

AniWriter &AniWriter::info(std::string name, std::string artist)
{
    m_info = std::make_pair(std::move(name), std::move(artist));
    return *this;
}

AniWriter &AniWriter::frameCount(std::uint32_t count)
{
    m_frameCount = count;
    return *this;
}

Bytes AniWriter::build() const
{
    const auto table = [](const std::vector<std::uint32_t> &entries) {
        Bytes data;
        for (const std::uint32_t entry : entries)
            PutU32(data, entry);
        return data;
    };
    Bytes form = {'A', 'C', 'O', 'N'};
    const auto append = [&form](const Bytes &chunk) { form.insert(form.end(), chunk.begin(), chunk.end()); };
    if (m_info) {
        Bytes list = {'I', 'N', 'F', 'O'};
        for (const auto &[id, text] : {std::pair{"INAM", m_info->first}, {"IART", m_info->second}}) {
            Bytes zeroEnded(text.begin(), text.end());
            // The ending zero is part of the data and counted in the chunk's size.
            zeroEnded.push_back(0);
            const Bytes sub = Chunk(id, zeroEnded);
            list.insert(list.end(), sub.begin(), sub.end());
        }
        append(Chunk("LIST", list));
    }
    // A forged count changes only the header; the frames written stay those that were added.
    const std::uint32_t frames = m_frameCount.value_or(static_cast<std::uint32_t>(m_frames.size()));
    Bytes anih;
    PutU32(anih, 36);
    PutU32(anih, frames);
    // Steps, not frames: a sequence 0, 1, 0, 1 over two frames gives 4 here. Without a sequence a
    // forged frame count is repeated.
    PutU32(anih, m_sequence ? static_cast<std::uint32_t>(m_sequence->size()) : frames);
    for (int k = 0; k < 4; ++k)
        PutU32(anih, 0); // width, height, bits, planes: taken from the frames
    PutU32(anih, m_defaultRate);
    PutU32(anih, 1); // icons, not raw bitmaps
    append(Chunk("anih", anih));
    if (m_rates)
        append(Chunk("rate", table(*m_rates)));
    if (m_sequence)
        append(Chunk("seq ", table(*m_sequence)));
    Bytes list = {'f', 'r', 'a', 'm'};
    for (const Bytes &frame : m_frames) {
        const Bytes chunk = Chunk("icon", frame);
        list.insert(list.end(), chunk.begin(), chunk.end());
    }
    append(Chunk("LIST", list));
    Bytes riff = {'R', 'I', 'F', 'F'};
    // Counts from "ACON" on, so it is 8 less than the length of the file.
    PutU32(riff, static_cast<std::uint32_t>(form.size()));
    riff.insert(riff.end(), form.begin(), form.end());
    return riff;
}

} // namespace qvx::test
