/*
 * Carries out the operations on the debugger or programmer unit itself: firmware update,
 * bootloader start, revision byte and Tavro socket control. An update picks the chip model for the
 * unit, loads the file into it, resets the unit into its bootloader where one was seen, programs
 * the blocks and starts the firmware again. The route depends on the IcdType and the two boot-seen
 * flags in the shared driver state, which the connection code must have set before. Revision
 * access goes through the unit's EEPROM, with a reset and one more try when the link fails.
 */
#include "driver/firmware/unitoperations.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string_view>

#include "driver/chips/fmctarget.h"
#include "driver/chips/fpic.h"
#include "driver/chips/fqvxicd.h"
#include "driver/chips/getpic.h"
#include "driver/commands/qvxcommands.h"
#include "driver/connection/connection.h"
#include "driver/files/hexloader.h"
#include "driver/link/qvxll.h"
#include "driver/runtime/applicationinfo.h"
#include "driver/runtime/buildvariant.h"
#include "driver/runtime/comms.h"
#include "driver/runtime/drivercontext.h"
#include "driver/runtime/icdexceptions.h"
#include "driver/texts.h"
#include "platform/fileio.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/textkit.h"

namespace qvx {

namespace {

constexpr std::string_view kUpdateName = "DBG_UPDATE_FIRMWARE";
constexpr std::string_view kBootloaderFile = "booload.hex";
constexpr std::string_view kCannotResetTavro = "Cannot reset Tavro.";
constexpr std::string_view kCannotResetIcd = "Cannot reset ICD.";
constexpr std::string_view kNoModel = "The current device does not support this operation";
constexpr std::string_view kRevisionReadFailed = "Could not read the revision number: ";
constexpr std::string_view kRevisionWriteFailed = "Could not write the revision number: ";
constexpr std::int32_t kAfterResetMs = 1000;
constexpr std::int32_t kReloadTimeoutMs = 1000;
constexpr std::int32_t kBaudBackTimeoutMs = 500;
constexpr std::uint32_t kFirmwareBlockBytes = 64;
constexpr std::uint8_t kUnreadRevision = 255;

DriverState &state()
{
    return driverContext().state;
}

bool isBootloaderFile(const std::string &fileName)
{
    // The folder and the letter case do not count: "/fw/BOOLOAD.HEX" is the bootloader file too.
    const std::size_t slash = fileName.find_last_of('/');
    const std::string_view base =
        slash == std::string::npos ? std::string_view(fileName)
                                   : std::string_view(fileName).substr(slash + 1);
    return asciiLowerCased(base) == kBootloaderFile;
}

std::string hostBootloaderFile()
{
    const std::string folder = ApplicationInfo().HostFolder();
    const auto found = findName(folder, kBootloaderFile);
    // A name found in the folder is used as findName gives it; otherwise the lower-case name is
    // joined, so the caller gets a path in either case.
    return joinPath(folder, found ? *found : std::string(kBootloaderFile));
}

bool isBlank(char c)
{
    // isspace is undefined for negative values, which a plain char above 0x7F may have; hence the
    // cast.
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// Whether the file's last line (the whole text trimmed) names the PIC18 layout; none when the
// file cannot be read.
std::optional<bool> namesPic18Layout(const std::string &fileName)
{
    const auto bytes = readFileBytes(fileName);
    if (!bytes)
        return std::nullopt;
    std::string_view text = *bytes;
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    // Trailing line ends must go before the last line is looked for, or a file that ends in CR LF
    // would have an empty last line.
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    const std::size_t lineEnd = text.find_last_of("\r\n");
    const std::string_view last = lineEnd == std::string_view::npos ? text
                                                                     : text.substr(lineEnd + 1);
    return asciiUpperCased(last).find("PIC18") != std::string::npos;
}

// Resets the unit until wait sees its bootloader; two tries.
void resetIntoBootloader(std::uint8_t (*wait)(), std::string_view failure)
{
    // An EICDException from the reset, the delay or the wait uses up one try. After the second,
    // the caller's text is raised in place of the caught one; other exceptions pass straight
    // through.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            ResetIcd();
            Delay(kAfterResetMs);
            wait();
            return;
        } catch (const EICDException &) {
        }
    }
    throw EICDQVXBadRsp(std::string(failure));
}

bool programmerBootloader(const DriverState &s)
{
    // A unit with only its bootloader running does not tell its kind by IcdType, so the flag of
    // the bootloader that was seen decides.
    return s.IcdType == kIcdProductionProgrammer ||
           (s.IcdType == kIcdBootloaderOnly && s.TavroBootSeen);
}

bool debuggerBootloader(const DriverState &s)
{
    return (s.IcdType == kIcdDebugger || s.IcdType == kIcdBootloaderOnly) && s.IcdBootSeen;
}

// Runs a nested export's command with the flag released around it, then sets it again
// under the update's name without testing it.
template <class Nested>
bool withFlagReleased(Nested &&nested)
{
    Unlock();
    const bool done = nested();
    TryLock(kUpdateName);
    return done;
}

// An MC unit given firmware for the unit's own protocol: the bootloader over MC first, a new
// connection, then the file through the bootloader. Bounded: a connection that finds an MC
// unit again lands in the MC branch with "booload.hex", which goes straight over MC.
bool updateThroughMcBootloader(const std::string &fileName, TDownloadProgressCallback progress,
                               const ErrorText &error)
{
    // Each step needs the one before it: the bootloader must be in the unit before a new
    // connection can find it, and only that connection sets the state by which the last call
    // chooses its route. The first step that fails ends the update.
    if (!withFlagReleased(
            [&] { return UpdateFirmwareCommand(hostBootloaderFile(), progress, error); }))
        return false;
    const std::string settings = state().SettingsFileName;
    const bool connected = withFlagReleased([&] {
        return RunCommand("DBG_ESTABLISH_COMMUNICATION", error,
                          [&] { return EstablishCommunication(settings, true, error); });
    });
    if (!connected)
        return false;
    return withFlagReleased([&] { return UpdateFirmwareCommand(fileName, progress, error); });
}

} // namespace

bool UpdateFirmwareCommand(const std::string &fileName, TDownloadProgressCallback progress,
                           const ErrorText &error)
{
    // The form for callers that do not yet hold the command flag; UpdateFirmware is the bare work
    // and expects to run inside it.
    return RunCommand(kUpdateName, error,
                      [&] { return UpdateFirmware(fileName, progress, error); });
}

bool UpdateFirmware(const std::string &fileName, TDownloadProgressCallback progress,
                    const ErrorText &error)
{
    DriverState &s = state();
    if (s.IcdType == kIcdNoAnswer) {
        ResetMcIcd();
        // A trailer comment marks a file for the unit's own protocol. The bootloader file is
        // excepted, since updateThroughMcBootloader comes back here with it and would otherwise
        // call itself without end.
        if (THEXLoader::HasTrailerComment(fileName) && !isBootloaderFile(fileName))
            return updateThroughMcBootloader(fileName, progress, error);
    } else if (s.IcdType != kIcdBootloaderOnly) {
        CheckLink();
    }

    TFPIC *model = GetPic().GetIcdModel(s.IcdType);
    // dynamic_cast of a null pointer gives null, so the test for a missing model can wait until
    // after this block.
    if (auto *firmware = dynamic_cast<TFQVXICD *>(model)) {
        const auto pic18 = namesPic18Layout(fileName);
        if (!pic18) {
            error.Write(std::string(texts::kCouldNotOpenFile) + fileName);
            return false;
        }
        // The layout must be set before LoadHexFile, so that the file is loaded into a model that
        // already knows it.
        firmware->SetPic18Firmware(*pic18);
    }
    if (!model) {
        error.Write(kNoModel);
        return false;
    }
    // The file is loaded before the unit leaves its firmware, so that a file that does not
    // load leaves the unit running.
    std::string comment;
    std::string failure;
    model->LoadHexFile(fileName, comment, failure);
    if (!failure.empty()) {
        error.Write(failure);
        return false;
    }

    // Both choices are fixed before the reset and used again after programming: s refers to the
    // live state, which the steps between may change, and the start call at the end must match the
    // bootloader entered here.
    const bool viaProgrammerBootloader = programmerBootloader(s);
    // The programmer's bootloader goes first, so at most one of the two routes is taken even when
    // both flags are set.
    const bool viaDebuggerBootloader = !viaProgrammerBootloader && debuggerBootloader(s);
    if (viaProgrammerBootloader)
        resetIntoBootloader(WaitTavroBootloader, kCannotResetTavro);
    else if (viaDebuggerBootloader)
        resetIntoBootloader(WaitIcdBootloader, kCannotResetIcd);

    model->SplitBlocks(static_cast<int>(kFirmwareBlockBytes));
    model->ToDeviceAddresses();
    // The second argument is false only for the bootloader file.
    model->Program(progress, !isBootloaderFile(fileName), true, true);

    if (viaProgrammerBootloader) {
        // The bootloader is still in charge after programming; the link is checked once the new
        // firmware has been started.
        StartTavroFirmware();
        CheckLink();
    } else if (viaDebuggerBootloader) {
        StartIcdFirmware();
        CheckLink();
    }
    return true;
}

bool StartBootloader(const ErrorText &)
{
    CheckLink();
    // The result is true whenever both calls return; a failure leaves as an exception and not
    // through the error text.
    StartFirmwareReload(kReloadTimeoutMs);
    return true;
}

namespace {

// The unit after a reset, at the baud rate it had.
template <class Step>
void afterReset(std::int32_t baud, Step &&step)
{
    // The unit must be identified again before step can talk to it. The old rate comes back last,
    // and only for variants that ask for it; an exception from step skips that change.
    ResetIcd();
    IdentifyUnit();
    step();
    if (Variant().RevisionRetryRestoresRate())
        ChangeBaudRate(baud, kBaudBackTimeoutMs);
}

} // namespace

bool ReadRevision(std::uint8_t &revision, const ErrorText &error)
{
    const DriverState &s = state();
    switch (s.IcdType) {
    case kIcdDebugger:
    case kIcdFirmwareNeedsReloading:
    case kIcdBootloaderOnly:
        // With the debugger's bootloader seen, the revision is already known from the state.
        // Otherwise the EEPROM is read below.
        if (s.IcdBootSeen) {
            revision = s.BootloaderRevision;
            return true;
        }
        break;
    case kIcdProductionProgrammer:
        if (s.TavroBootSeen)
            revision = s.BootloaderRevision;
        return true;
    default:
        error.Write(texts::kGateRefused);
        return false;
    }
    memdata block;
    const auto readByte = [&] { ReadIcdEeprom(0, 1, block); };
    // Taken before the link is tried, because the reset path needs the rate from before the reset.
    const std::int32_t baud = CurrentTransport().BaudRate();
    bool linked = true;
    try {
        CheckLink();
    } catch (const EICDException &) {
        linked = false;
    }
    if (linked) {
        try {
            readByte();
        } catch (const EICDException &) {
            // On a working link a failed read is no error: the emptied block gives revision 255
            // below. After a reset the same failure is reported and the call returns false.
            block.Data.clear();
        }
    } else {
        try {
            afterReset(baud, readByte);
        } catch (const EICDException &failure) {
            error.Write(std::string(kRevisionReadFailed) + failure.what());
            return false;
        }
    }
    // An empty block must not be indexed. The cast keeps bytes above 0x7F right: 0x90 gives 144
    // even where char is signed.
    revision = block.Data.empty() ? kUnreadRevision : static_cast<std::uint8_t>(block.Data[0]);
    return true;
}

bool WriteRevision(std::uint8_t revision, const ErrorText &error)
{
    const DriverState &s = state();
    // With either bootloader seen nothing is written, yet the call counts as done.
    if (s.IcdBootSeen || s.TavroBootSeen)
        return true;
    // One byte at address 0, the place ReadRevision reads.
    const memdata block{0, ByteString(1, static_cast<char>(revision)), kDataBlock};
    const auto writeByte = [&] { WriteIcdEeprom(block); };
    const std::int32_t baud = CurrentTransport().BaudRate();
    try {
        writeByte();
        return true;
    } catch (const EICDException &) {
    }
    try {
        afterReset(baud, writeByte);
    } catch (const EICDException &failure) {
        error.Write(std::string(kRevisionWriteFailed) + failure.what());
        return false;
    }
    return true;
}

void Disconnect()
{
    // Without a transport there is no connection to end, so a repeated call does no harm.
    if (driverContext().comms.Transport)
        Variant().Disconnect();
}

TavroSocket TavroSocketFor(std::uint8_t kind)
{
    // The letter's case chooses the vpp number and its place in the alphabet the index: 'C' gives
    // 4 and 2, 'c' gives 3 and 2. Any other value is itself the index, with vpp 4, so 2 means the
    // same as 'C'.
    if (kind >= 'A' && kind <= 'Z')
        return {4, static_cast<std::uint8_t>(kind - 'A')};
    if (kind >= 'a' && kind <= 'z')
        return {3, static_cast<std::uint8_t>(kind - 'a')};
    return {4, kind};
}

void TavroSetTarget(std::uint8_t kind, std::uint16_t vdd)
{
    CheckLink();
    const TavroSocket socket = TavroSocketFor(kind);
    SelectVpp(socket.vpp);
    // vdd is passed as two bytes, the low one first: 0x1234 goes as 0x34 and 0x12.
    SetTavroPinout(socket.index, static_cast<std::uint8_t>(vdd & 0xFF),
                   static_cast<std::uint8_t>(vdd >> 8));
}

void TavroDeactivate(std::uint8_t mode)
{
    CheckLink();
    DeactivateSocket(mode);
}

void TavroSetStatus(std::uint8_t status)
{
    CheckLink();
    SetLedStatus(status);
}

void TavroButtonControl(std::uint8_t mode)
{
    CheckLink();
    // Any mode but 0 counts as on.
    SetButtonControl(mode != 0);
}

void TavroProduction()
{
    CheckLink();
    SetTargetRomAccess(0, 0);
    ToggleClkData();
}

} // namespace qvx
