// The communication log as the link layer sees it: bytes sent, bytes received and error
// lines. The driver starts with an inactive log whose calls do nothing; a started log (and a
// test) takes its place with SetDebugLog.
#pragma once

#include <string_view>

#include "driver/runtime/bytestring.h"

namespace qvx {

class TDebugLog {
public:
    virtual ~TDebugLog() = default;
    virtual void LogPcPacket(const ByteString &bytes) { (void)bytes; }
    virtual void LogUnitPacket(const ByteString &bytes) { (void)bytes; }
    virtual void LogText(std::string_view text) { (void)text; }
};

// The running driver's log: the one set, or the inactive one.
TDebugLog &DebugLog();
// Makes log the driver's log (nullptr: the inactive one again). The caller keeps it alive
// while it is set.
void SetDebugLog(TDebugLog *log);

} // namespace qvx
