/*
 * Boils a device record down to flags and a compiler name, with tool support decided by ranges of
 * algorithm codes.
 */
#include "ide/build/core/chipfacts.h"

#include "common/zk_chipr.h"

namespace qvx {

// Codes 0, 13, 18, 19, 21 to 23 and those above 40 are refused.
bool ProgrammingToolsSupport(std::uint8_t algorithmCode)
{
    const int code = algorithmCode;
    return (code >= 1 && code <= 12) || (code >= 14 && code <= 17) || code == 20 ||
           (code >= 24 && code <= 40);
}

ChipFacts ChipFactsOf(const std::optional<DeviceRecord> &record)
{
    if (!record)
        return {};
    ChipFacts facts;
    facts.compiler = CompilerIdToName(record->compilerId());
    facts.betaSupport = record->betaPart() != 0;
    // A zero field sets this flag, as with noDeviceId below.
    facts.debuggerBeta = record->debuggerReleased() == 0;
    facts.threeVolt = record->threeVolt() != 0;
    facts.noDeviceId = record->deviceId() == 0;
    facts.icdHeader = record->specialDebugHeader() != 0;
    facts.programming = ProgrammingToolsSupport(record->algorithmCode());
    facts.debugging = record->infoSelector() != 0;
    return facts;
}

} // namespace qvx
