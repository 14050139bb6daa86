// Bytes of a file name or an engine message as the window shows them: each valid UTF-8
// sequence is one character, any other byte one Windows-1252 character.
#pragma once

#include <string_view>

#include <QString>

namespace qvx {

QString displayText(std::string_view bytes);

} // namespace qvx
