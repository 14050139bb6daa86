// Everything the driver keeps while it is loaded, in one object: its units are created in
// their start-up order when the library loads and stopped in reverse order when it unloads.
// Nothing of the driver lives in static objects of its own; each unit is a member here, at its
// place in the order.
#pragma once

#include <memory>

#include "driver/mc/mcprotocol.h"
#include "driver/runtime/applicationinfo.h"
#include "driver/runtime/buildvariant.h"
#include "driver/runtime/comms.h"
#include "driver/runtime/driverclock.h"
#include "driver/runtime/driverstate.h"
#include "driver/serial/port/porttracker.h"
#include "driver/serial/port/seriallayer.h"
#include "driver/usb/d2xx.h"

namespace qvx {

class TDebugLog;
class TGetPic;
class TGetFileLoader;
class TLLProcessor;
class TVerificationResults;

class DriverContext {
public:
    DriverContext();
    ~DriverContext();
    DriverContext(const DriverContext &) = delete;
    DriverContext &operator=(const DriverContext &) = delete;

    // Stops the units in reverse start-up order; the destructor does it when nobody did.
    void stop();

    // The run-time: the clock every wait goes through.
    DriverClock clock;
    // What this build does its own way; none: the USB build's (Variant).
    std::unique_ptr<BuildVariant> variant;
    // Start-up order 3: the host program and its message pump.
    TApplicationInfo applicationInfo;
    // Start-up order 5: the file-loader registry, created on first use; start-up order 12
    // registers the loaders in it.
    TGetFileLoader &FileLoaders();
    // Start-up order 6: the verification results, created on first use.
    TVerificationResults &VerificationResults();
    // The D2XX library, loaded before the transport that uses it and freed after it.
    D2xxBinding d2xx;
    // The serial layer and the COM ports this library holds, kept like the D2XX library.
    SerialLayer serial;
    TPortTracker portTracker;
    // Start-up order 9: the comms globals.
    CommsGlobals comms;
    // Start-up orders 9 and 11: the export unit's state and the command frame's flag.
    DriverState state;
    // The MC protocol's write positions.
    McWriteState mc;
    // The communication log, created on first use; finished when the driver stops.
    TDebugLog &CommunicationLog();
    // A log that takes the place of the driver's own (tests); none: the driver's own.
    TDebugLog *debugLog = nullptr;
    // The keeper of the chip models, created on first use; freed with its models when the
    // driver stops.
    TGetPic &Models();
    // The low-level command processor, created on first use; freed, with a transport it
    // holds, before the link stops.
    TLLProcessor &LowLevelProcessor();

private:
    std::unique_ptr<TGetFileLoader> m_fileLoaders;
    std::unique_ptr<TVerificationResults> m_verificationResults;
    std::unique_ptr<TDebugLog> m_communicationLog;
    std::unique_ptr<TGetPic> m_models;
    std::unique_ptr<TLLProcessor> m_llProcessor;
    bool m_stopped = false;
};

// Creates the driver's context (the library's load function); nothing when one exists.
DriverContext &startDriver();
// Stops and destroys the context (the library's unload function); nothing when none exists.
void stopDriver();
// The running driver's context, started on first use.
DriverContext &driverContext();

// startDriver and stopDriver for the library's load and unload functions: nothing escapes
// into the host's loader (a context that failed to start is started on first use).
void loadDriverLibrary() noexcept;
void unloadDriverLibrary() noexcept;

} // namespace qvx
