// The progress protocol of the chip models' long operations: position in percent, the cancel
// flag, the caption as a short string. A nil callback means no progress and no cancel.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>

#include "common/abi/qvxdbg.h"
#include "common/abi/shortstring.h"
#include "driver/chips/virtualchip.h"
#include "driver/texts.h"

namespace qvx {

class ProgressSteps {
public:
    ProgressSteps(TDownloadProgressCallback progress, bool canCancel, std::string caption,
                  double lo = 0, double step = 0)
        : m_progress(progress), m_canCancel(canCancel), m_caption(std::move(caption)), m_lo(lo),
          m_step(step)
    {
    }

    // Lo to Hi over total bytes; no steps when there is nothing to count.
    void spread(int lo, int hi, int total)
    {
        m_lo = lo;
        m_step = total == 0 ? 0 : static_cast<double>(hi - lo) / total;
    }
    // False when the host asked to stop and stopping is allowed.
    bool at(double position) const
    {
        if (!m_progress)
            return true;
        std::uint8_t text[kShortStringMax + 1] = {};
        WriteShortString(text, m_caption);
        const auto percent = static_cast<std::int32_t>(std::lround(position));
        return m_progress(percent, m_canCancel ? 1 : 0, text) != 0 || !m_canCancel;
    }
    bool done(double count) const { return at(m_lo + m_step * count); }

private:
    TDownloadProgressCallback m_progress;
    bool m_canCancel;
    std::string m_caption;
    double m_lo;
    double m_step;
};

// The unit leaves programming mode, then the operation fails as the user asked.
template <class Failure>
[[noreturn]] void canceled(TVirtualChip &chip)
{
    chip.PowerDown();
    throw Failure(std::string(texts::kCanceledByUser));
}

} // namespace qvx
