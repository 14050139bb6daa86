// The engine's version text: "version" or "version;mm/dd/yy", read from the 101-character
// buffer of GET_VERSION32. The date is read by a fixed parser, never through the locale.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/files.h"

namespace qvx {

// The text an engine left in a version buffer: up to the first zero, and never more than
// ENGINE_VERSION_TEXT_MAX characters, so an engine that leaves no zero is still read safely.
std::string readVersionBuffer(const char *buffer);

// "mm/dd/yy": one or two digits of month and day, two digits of year (00-49 are 2000-2049,
// 50-99 are 1950-1999) or four, "/" between; blanks around the whole are allowed. Any other
// text, or a day the month does not have, is no date.
std::optional<DateTime> parseEngineDate(std::string_view text);

// A file stamp as the local date and time.
DateTime localDateOf(const FileTime &stamp);

struct EngineVersion {
    std::string version;
    DateTime date; // year 0: no date (the library file was gone)
};

// Splits a version text: without ";" the whole text is the version and the date is the
// library file's; with ";" the version is the text before the first one and the date is read
// from up to 12 characters after it, the library file's date when they are no date.
EngineVersion splitVersionText(std::string_view text, const std::string &libraryFile);

} // namespace qvx
