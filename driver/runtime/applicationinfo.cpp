/*
 * Keeps the host program's name and message pump in the driver's context.
 */
#include "driver/runtime/applicationinfo.h"

#include "driver/runtime/drivercontext.h"
#include "platform/paths.h"

namespace qvx {

TApplicationInfo::TApplicationInfo() : m_exeName(programFile()) {}

std::string TApplicationInfo::HostFolder() const
{
    const auto slash = m_exeName.rfind('/');
    // "/srv/app/host" gives "/srv/app/"; a bare "host" gives an empty folder.
    return slash == std::string::npos ? std::string() : m_exeName.substr(0, slash + 1);
}

TApplicationInfo &ApplicationInfo()
{
    return driverContext().applicationInfo;
}

void SetMessagePump(MessagePump pump)
{
    ApplicationInfo().SetProcessMessages(pump);
}

} // namespace qvx
