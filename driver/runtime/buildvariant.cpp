#include "driver/runtime/buildvariant.h"

#include <cctype>

#include "driver/connection/usbvariant.h"
#include "driver/log/debuglog.h"
#include "driver/runtime/drivercontext.h"

namespace qvx {

std::string BuildVariant::SettingsSection() const
{
    std::string section(Name());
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
    driverContext().comms.Transport = std::move(detached);
}

void BuildVariant::LowLevelOpen(const std::string &) const {}

void BuildVariant::LowLevelClose() const
{
    driverContext().comms.Transport.reset();
}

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
    context.CommunicationLog().SetFileName(Variant().LogFileName());
}

} // namespace qvx
