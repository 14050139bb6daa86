// The operations on the debugger unit or production programmer itself rather than on its
// target: new firmware through the unit's bootloader or the MC protocol, the reload start, the
// hardware revision byte, dropping the connection, and the production programmer's socket,
// lights and button. They run inside the command frame of their export (the caller holds the
// flag where the export's row takes it); what they raise the frame turns into False and its
// text.
#pragma once

#include <cstdint>
#include <string>

#include "common/abi/qvxdbg.h"
#include "driver/connection/commandframe.h"

namespace qvx {

// The firmware update as its export runs it, frame included: a nested update goes through
// here so that it takes and releases the flag as a call from outside would.
bool UpdateFirmwareCommand(const std::string &fileName, TDownloadProgressCallback progress,
                           const ErrorText &error);
bool UpdateFirmware(const std::string &fileName, TDownloadProgressCallback progress,
                    const ErrorText &error);
bool StartBootloader(const ErrorText &error);
// revision comes in as the caller set it; a production programmer without a bootloader
// leaves it so.
bool ReadRevision(std::uint8_t &revision, const ErrorText &error);
bool WriteRevision(std::uint8_t revision, const ErrorText &error);
// Lets the transport go the running build's way; the caller holds the flag.
void Disconnect();

// The production programmer: the VPP selection and socket index a Kind letter stands for.
struct TavroSocket {
    std::uint8_t vpp;
    std::uint8_t index;
    friend bool operator==(const TavroSocket &, const TavroSocket &) = default;
};
TavroSocket TavroSocketFor(std::uint8_t kind);
void TavroSetTarget(std::uint8_t kind, std::uint16_t vdd);
void TavroDeactivate(std::uint8_t mode);
void TavroSetStatus(std::uint8_t status);
void TavroButtonControl(std::uint8_t mode);
void TavroProduction();

} // namespace qvx
