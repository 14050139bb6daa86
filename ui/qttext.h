// Bytes at the Qt boundary, the one step every view takes: each valid UTF-8 sequence is one
// character and any other byte one Windows-1252 character, so a name with a Latin-1 byte
// shows as that letter rather than as a replacement mark. Text stays bytes everywhere else.
#pragma once

#include <string>
#include <string_view>

#include <QString>

namespace qvx {

QString qtText(std::string_view bytes);

// The twin for text a person typed or chose: its UTF-8 bytes.
std::string textBytes(const QString &text);

} // namespace qvx
