#include "ide/shell/core/hexdump.h"

#include <cstring>

#include "platform/fileio.h"

namespace qvx {

namespace {

constexpr std::size_t kLineBytes = 16;
constexpr std::size_t kGroupBytes = 8;
constexpr std::size_t kGroupGap = 5; // blanks after each 8 hex pairs
constexpr std::size_t kColumnGap = 10; // blanks between the hex part and the characters
// 16 pairs with their blanks, two group gaps, the column gap, 16 characters with a blank after
// each group, CR LF.
constexpr std::size_t kLineLength =
    kLineBytes * 3 + 2 * kGroupGap + kColumnGap + kLineBytes + 2 + 2;

constexpr char kHexDigits[] = "0123456789ABCDEF";

char shown(unsigned char byte)
{
    return byte < 0x20 || byte > 0x7E ? '.' : static_cast<char>(byte);
}

// Appends the hex part of up to 16 bytes: "XX " each, 5 blanks after every 8th.
char *hexPart(char *out, const unsigned char *bytes, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        *out++ = kHexDigits[bytes[i] >> 4];
        *out++ = kHexDigits[bytes[i] & 0x0F];
        *out++ = ' ';
        if ((i + 1) % kGroupBytes == 0) {
            std::memset(out, ' ', kGroupGap);
            out += kGroupGap;
        }
    }
    return out;
}

} // namespace

std::string HexDumpText(std::string_view text)
{
    const auto *bytes = reinterpret_cast<const unsigned char *>(text.data());
    const std::size_t fullLines = text.size() / kLineBytes;
    const std::size_t rest = text.size() % kLineBytes;
    std::string dump(fullLines * kLineLength + rest * 3 + (rest >= kGroupBytes ? kGroupGap : 0),
                     ' ');
    char *out = dump.data();
    for (std::size_t line = 0; line < fullLines; ++line, bytes += kLineBytes) {
        out = hexPart(out, bytes, kLineBytes);
        out += kColumnGap; // already blank
        for (std::size_t i = 0; i < kLineBytes; ++i) {
            *out++ = shown(bytes[i]);
            if ((i + 1) % kGroupBytes == 0)
                ++out; // the blank after each group
        }
        *out++ = '\r';
        *out++ = '\n';
    }
    hexPart(out, bytes, rest);
    return dump;
}

Result<std::string> HexDumpOfFile(const std::string &fileName)
{
    auto bytes = readFileBytes(fileName);
    if (!bytes)
        return bytes.error();
    return HexDumpText(*bytes);
}

} // namespace qvx
