// The communication log's decoders: one byte string the link sent or received, turned into the
// named lines of a log entry, and the entries' time stamps.
#pragma once

#include <string>

#include "driver/runtime/bytestring.h"
#include "platform/clock.h"

namespace qvx {

// The text after "Device: ICD" and a TAB, up to the entry's final end of line.
std::string DecodeUnitBytes(const ByteString &bytes);
// The text after "Device: PC" and a TAB, likewise.
std::string DecodePcBytes(const ByteString &bytes);
// "nn:ss:zzz:" and a TAB for the time since the log started; hours are not shown.
std::string LogTimeStamp(Milliseconds elapsed);

} // namespace qvx
