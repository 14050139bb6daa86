// The debugger unit's own firmware written over the MC protocol, for a unit that answers only
// that protocol. The file's comments may name a switch-code range, which is written last.
#pragma once

#include <cstdint>

#include "driver/chips/fpic.h"

namespace qvx {

class TFMCICD final : public TFPIC {
public:
    std::uint32_t SwitchStart = 0;
    std::uint32_t SwitchLength = 0;

    bool VerifyAfterDownload() override { return false; }
    bool AddLoadedRecord(const memdata &Record, const THEXLoader *Source) override;
    void Download(TDownloadProgressCallback Progress, bool CanCancel, bool VerifyCanCancel,
                  int WriteLo, int WriteHi, int VerifyLo, int VerifyHi, bool EraseFirst) override;
};

// The word address of a 14-bit HEX record and whether it holds data an MC write may take:
// the configuration word (0x2007) never does.
inline constexpr BlockAddress kMcConfigWord = 0x2007;

} // namespace qvx
