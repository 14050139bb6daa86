/*
 * Runs three checks on the unit, each a sequence of exchanges that begins with CheckLink, so the
 * later exchanges are tried only over a link that has answered. The steps signal trouble by
 * throwing EICDException; each routine turns that into a prefixed text for the caller and false,
 * while other exception types pass through. TestIcd and TestIcd1 end with the RS232 link test, and
 * TestTarget compares the detected chip with the forced name kept in the driver context.
 */
#include "driver/diagnostics/icdtests.h"

#include <string>

#include "driver/chips/fpic.h"
#include "driver/commands/qvxcommands.h"
#include "driver/connection/connection.h"
#include "driver/diagnostics/diagnostictexts.h"
#include "driver/runtime/drivercontext.h"
#include "driver/runtime/icdexceptions.h"

namespace qvx {

namespace {

constexpr std::int32_t kDebuggerVersionTimeoutMs = 500;
// The production programmer may answer its version only after its own start-up.
constexpr std::int32_t kLongVersionTimeoutMs = 50000;
constexpr std::int32_t kLinkTestTimeoutMs = 3000;

} // namespace

bool TestIcd(const ErrorText &error)
{
    try {
        CheckLink();
        std::string version; // asked for the exchange, not reported
        GetFirmwareVersion(kLongVersionTimeoutMs, version);
        TestRs232Link(kLinkTestTimeoutMs);
        return true;
    } catch (const EICDException &failure) {
        error.Write(std::string(texts::kIcdTestFailed) + failure.Message());
        return false;
    }
}

bool TestIcd1(const ErrorText &identity, const ErrorText &error)
{
    try {
        CheckLink();
        std::string version;
        // An IcdType with no case here skips the version exchange and leaves identity unwritten,
        // yet still has to pass the link test below.
        switch (driverContext().state.IcdType) {
        case kIcdDebugger:
            GetFirmwareVersion(kDebuggerVersionTimeoutMs, version);
            identity.Write(std::string(texts::kIdentityDebugger) + version);
            break;
        case kIcdProductionProgrammer:
            GetFirmwareVersion(kLongVersionTimeoutMs, version);
            identity.Write(std::string(texts::kIdentityTavro) + version);
            break;
        default:
            break;
        }
        TestRs232Link(kLinkTestTimeoutMs);
        return true;
    } catch (const EICDException &failure) {
        error.Write(std::string(texts::kIcdTestFailed) + failure.Message());
        return false;
    }
}

bool TestTarget(const ErrorText &name, const ErrorText &error)
{
    const std::string &forced = driverContext().state.ForcedChipName;
    try {
        CheckLink();
        TFPIC *chip = DetectTarget(false, error);
        if (!chip) {
            if (!forced.empty())
                error.Write(texts::kForcedChipUnsupported);
            return false;
        }
        // Written before the comparison, so on a mismatch the caller still gets the detected name
        // along with the error text.
        name.Write(chip->ChipName());
        if (!forced.empty() && chip->ChipName() != forced) {
            error.Write(std::string(texts::kForcedChipDiffers) + chip->ChipName() +
                        std::string(texts::kWasDetected));
            return false;
        }
        return true;
    } catch (const EICDException &failure) {
        error.Write(std::string(texts::kCouldNotTestTarget) + failure.Message());
        return false;
    }
}

} // namespace qvx
