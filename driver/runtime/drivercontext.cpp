#include "driver/runtime/drivercontext.h"

#include <memory>
#include <string_view>
#include <utility>

#include "common/abi/shortstring.h"
#include "driver/chips/getpic.h"
#include "driver/files/fileloaders.h"
#include "driver/log/debuglog.h"
#include "driver/lowlevel/llprocessor.h"
#include "driver/verify/verificationresults.h"

namespace qvx {

namespace {

// The one context of this loaded library, owned by the load and unload functions. Not a
// static object with a destructor: when the host exits without unloading the library, the
// static destructors run first and the unload function only afterwards, which would then find
// a context already deleted.
DriverContext *g_context = nullptr;

// The transport lost its device for good: the host hears it through its warning callback,
// whose answer does not matter here.
void warnConnectionLost(std::string_view text)
{
    const TIcdWarningCallback warn = driverContext().state.WarningCallback;
    if (!warn)
        return;
    std::uint8_t message[kShortStringMax + 1];
    std::uint8_t caption[kShortStringMax + 1];
    WriteShortString(message, text);
    WriteShortString(caption, {});
    warn(message, caption);
}

} // namespace

DriverContext::DriverContext()
{
    RegisterFileLoaders(FileLoaders());
    state.ConnectionLost = warnConnectionLost;
}

DriverContext::~DriverContext()
{
    stop();
}

void DriverContext::stop()
{
    if (m_stopped)
        return;
    m_stopped = true;
    // The models go first: nothing may talk to the unit through them once its link stops.
    m_models.reset();
    state = DriverState();
    debugLog = nullptr;
    m_communicationLog.reset(); // finishes an active log
    m_llProcessor.reset();
    comms.stop();
    d2xx.unload();
    serial.unload();
    m_verificationResults.reset();
    m_fileLoaders.reset();
    variant.reset();
}

TGetFileLoader &DriverContext::FileLoaders()
{
    if (!m_fileLoaders)
        m_fileLoaders = std::make_unique<TGetFileLoader>();
    return *m_fileLoaders;
}

TDebugLog &DriverContext::CommunicationLog()
{
    if (!m_communicationLog) {
        m_communicationLog = std::make_unique<TDebugLog>();
        m_communicationLog->SetFileName(Variant().LogFileName());
    }
    return *m_communicationLog;
}

TGetPic &DriverContext::Models()
{
    if (!m_models)
        m_models = std::make_unique<TGetPic>();
    return *m_models;
}

TLLProcessor &DriverContext::LowLevelProcessor()
{
    if (!m_llProcessor)
        m_llProcessor = std::make_unique<TLLProcessor>();
    return *m_llProcessor;
}

TVerificationResults &DriverContext::VerificationResults()
{
    if (!m_verificationResults)
        m_verificationResults = std::make_unique<TVerificationResults>();
    return *m_verificationResults;
}

DriverContext &startDriver()
{
    if (!g_context)
        g_context = std::make_unique<DriverContext>().release();
    return *g_context;
}

void stopDriver()
{
    if (!g_context)
        return;
    // Stopping waits on the clock and pumps the host, so the context stays reachable until
    // its units have stopped.
    g_context->stop();
    std::unique_ptr<DriverContext>(std::exchange(g_context, nullptr)).reset();
}

DriverContext &driverContext()
{
    return startDriver();
}

void loadDriverLibrary() noexcept
{
    try {
        startDriver();
    } catch (...) {
    }
}

void unloadDriverLibrary() noexcept
{
    try {
        stopDriver();
    } catch (...) {
    }
}

} // namespace qvx
