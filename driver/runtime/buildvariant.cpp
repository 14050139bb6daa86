/*
 * Supplies the behaviour a build gets when it overrides nothing, and keeps the running driver's
 * variant. Shared code reaches the variant through Variant(), which creates the USB one when none
 * is installed. The low-level commands and Disconnect work directly on the transport owned by the
 * driver's context, while the suspend, resume and port test steps work on the one passed in.
 */
#include "driver/runtime/buildvariant.h"

#include <array>
#include <cctype>

#include "driver/connection/commandframe.h"
#include "driver/connection/usbvariant.h"
#include "driver/diagnostics/diagnostictexts.h"
#include "driver/log/debuglog.h"
#include "driver/runtime/comms.h"
#include "driver/runtime/driverclock.h"
#include "driver/runtime/drivercontext.h"
#include "driver/runtime/driverstate.h"
#include "driver/texts.h"

namespace qvx {

std::string BuildVariant::SettingsSection() const
{
    std::string section(Name());
    // "Unit A 2" becomes "UNIT_A_2". The cast to unsigned char is needed because toupper is
    // undefined for negative values other than EOF.
    for (char &c : section)
        c = c == ' ' ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return section;
}

void BuildVariant::LowLevelDetach(std::unique_ptr<ITransport> &detached) const
{
    detached = std::move(driverContext().comms.Transport);
}

void BuildVariant::LowLevelAttach(std::unique_ptr<ITransport> &detached) const
{
    // The assignment frees the transport in use and leaves detached empty, so a later detach is
    // possible again.
    driverContext().comms.Transport = std::move(detached);
}

void BuildVariant::LowLevelOpen(const std::string &) const {}

void BuildVariant::LowLevelClose() const
{
    driverContext().comms.Transport.reset();
}

namespace {

constexpr std::int32_t kDisconnectSleepMs = 1000;
constexpr std::int32_t kCommTestBaudRate = 250000;
constexpr std::array<std::int32_t, 6> kCommTestRates = {9600,  19200,  38400,
                                                        57600, 115200, 250000};
constexpr ProductionTestSettings kProductionTests{
    .fixturePort = 1,
    .pinAnswerTimeoutMs = 10000,
    .pinFailureNamesRev = true,
    .currentPauseMs = 500,
    .currentAnswerMs = 500,
    .remembersFixturePort = true,
    .maxCurrentMa = 140,
};

} // namespace

// Without detection the two reload states share one text; with detection each has its own.
std::string_view BuildVariant::ConnectionText(std::uint8_t icdType, bool withDetection) const
{
    switch (icdType) {
    case kIcdFirmwareNeedsReloading:
        return withDetection ? texts::kReload : texts::kReload1;
    case kIcdBootloaderOnly:
        return withDetection ? texts::kReloadNew : texts::kReload1;
    case kIcdNoAnswer:
        return withDetection ? texts::kNoResponse : texts::kNoResponse1;
    case kIcdBadAnswer:
        return withDetection ? texts::kBadResponse : texts::kBadResponse1;
    default:
        return withDetection ? texts::kNotSupported : texts::kNotSupported1;
    }
}

bool BuildVariant::ConnectSilentUnit(bool withDetection, const ErrorText &error) const
{
    error.Write(ConnectionText(kIcdNoAnswer, withDetection));
    return false;
}

void BuildVariant::Disconnect() const
{
    std::unique_ptr<ITransport> &transport = driverContext().comms.Transport;
    // The transport must exist, as it is dereferenced unchecked. DTR is lowered before the port is
    // closed.
    transport->SetDtr(false);
    if (transport->IsOpen())
        transport->Close();
    // A plain sleep: the unit needs the time, the host must not re-enter meanwhile.
    driverClock().sleep(Milliseconds(kDisconnectSleepMs));
    transport.reset();
}

void BuildVariant::SuspendTransport(ITransport &transport) const
{
    transport.Close();
}

bool BuildVariant::ResumeTransport(ITransport &transport, std::string &failure) const
{
    if (transport.Reopen())
        return true;
    failure = transport.LastErrorText();
    return false;
}

std::string BuildVariant::CommTestPortMissing(std::int32_t) const
{
    return {};
}

void BuildVariant::OpenCommTestPort(ITransport &transport, std::int32_t port, bool sweep,
                                    std::string &error) const
{
    transport.Close();
    transport.Open(port);
    transport.SetBaudRate(kCommTestBaudRate);
    // In a sweep a port that stays closed leaves error untouched, so the caller has to ask the
    // transport itself.
    if (!transport.IsOpen() && !sweep)
        error = std::string(texts::kCouldNotOpenUsbPort) + transport.LastErrorText();
}

std::span<const std::int32_t> BuildVariant::CommTestRates() const
{
    return kCommTestRates;
}

std::optional<std::int32_t> BuildVariant::CommTestFinalRate() const
{
    return kCommTestBaudRate;
}

const ProductionTestSettings &BuildVariant::ProductionTests() const
{
    return kProductionTests;
}

// The reference is good until SetBuildVariant replaces the variant, which destroys the old one; do
// not keep it across that call.
const BuildVariant &Variant()
{
    DriverContext &context = driverContext();
    if (!context.variant)
        context.variant = std::make_unique<UsbBuildVariant>();
    return *context.variant;
}

void SetBuildVariant(std::unique_ptr<BuildVariant> variant)
{
    DriverContext &context = driverContext();
    context.variant = std::move(variant);
    // Asks Variant() and not the pointer just stored, so installing a null variant falls back to
    // the USB build and the log still gets a matching file name.
    context.CommunicationLog().SetFileName(Variant().LogFileName());
}

} // namespace qvx
