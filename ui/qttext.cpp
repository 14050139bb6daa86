#include "ui/qttext.h"

#include <algorithm>

#include "platform/displaychars.h"

namespace qvx {

QString qtText(std::string_view bytes)
{
    // Most texts are plain ASCII: no decoding pass and no second buffer for them.
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
    const std::string shown = DisplayUtf8(bytes);
    return QString::fromUtf8(shown.data(), static_cast<qsizetype>(shown.size()));
}

std::string textBytes(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    return std::string(utf8.constData(), static_cast<std::size_t>(utf8.size()));
}

} // namespace qvx
