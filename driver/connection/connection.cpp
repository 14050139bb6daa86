/*
 * Opens the transport to a unit, finds out what answers on it and identifies the target chip
 * behind it. EstablishCommunication fills the shared DriverState in order: settings, IcdType from
 * DetectUnit, then in identify the firmware text, the baud rate and the target name. CheckLink
 * keeps an open link usable by resetting and identifying a unit that no longer answers; detection
 * starts with it, and the transport's reconnect routine runs it too. DetectTarget reads device ids
 * family by family and looks them up in the chip models, unless a forced chip name replaces the
 * reads.
 */
#include "driver/connection/connection.h"

#include <algorithm>
#include <cstdio>

#include "common/abi/shortstring.h"
#include "common/zk_chipr.h"
#include "driver/chips/fpic.h"
#include "driver/chips/getpic.h"
#include "driver/commands/commandutils.h"
#include "driver/commands/qvxcommands.h"
#include "driver/link/qvxll.h"
#include "driver/runtime/buildvariant.h"
#include "driver/runtime/comms.h"
#include "driver/runtime/drivercontext.h"
#include "driver/runtime/icdexceptions.h"
#include "platform/inifile.h"
#include "platform/textkit.h"

namespace qvx {

namespace {

constexpr std::int32_t kVersionCheckTimeoutMs = 200;
constexpr std::int32_t kBaudChangeTimeoutMs = 1000;
constexpr std::int32_t kIcdVersionTimeoutMs = 500;
constexpr std::int32_t kTavroVersionTimeoutMs = 50000;
constexpr std::int32_t kAfterResetMs = 500;
constexpr std::int32_t kBeforeIdReadsMs = 1000;

// The device-id reads: access (family, algorithm), address, bytes.
struct IdRead {
    std::uint8_t family;
    std::uint8_t algorithm;
    std::uint32_t address;
    std::uint8_t count;
};
constexpr IdRead kPic16Id{0, 0, 0x2006, 2};
constexpr IdRead kPic18Id{1, 7, 0x3FFFFE, 2};
constexpr IdRead kPic18JId{1, 50, 0x3FFFFE, 2};
constexpr IdRead kDspicId{2, 34, 0xFF0000, 3};
constexpr std::uint8_t kAllFamilies = kFamilyPic16 | kFamilyPic18 | kFamilyDspic;

DriverState &state()
{
    return driverContext().state;
}

// The access has to be selected before the read, because ReadTargetRom is given only an address
// and a count. The id is built low byte first, so the bytes 0x34 0x12 give 0x1234. The third byte
// that the 24-bit row asks for is not used, and bytes absent from the block count as 0.
std::uint16_t readDeviceId(const IdRead &read)
{
    SetTargetRomAccess(read.family, read.algorithm);
    memdata block;
    ReadTargetRom(read.address, read.count, block);
    const auto byte = [&](std::size_t i) {
        return i < block.Data.size() ? static_cast<std::uint8_t>(block.Data[i]) : 0;
    };
    return static_cast<std::uint16_t>(byte(0) | byte(1) << 8);
}

// Joins the text in error with CR LF and first (at most 254 characters), then with LF CR and
// second (at most 255), and writes it back.
void joinBack(const ErrorText &error, std::string_view first, std::string_view second = {})
{
    std::string text = error.Text() + "\r\n" + std::string(first);
    // A text that fills all 254 characters grows to 256 with LF CR, so the cut below leaves the LF
    // and drops the CR and all of second. With an empty second, a shorter text still ends in LF
    // CR.
    text.resize(std::min<std::size_t>(text.size(), 254));
    text += "\n\r";
    text += second;
    text.resize(std::min<std::size_t>(text.size(), 255));
    error.Write(text);
}

// The first line of the failed detection's text.
std::string undetectedLine(std::uint16_t id16, std::uint16_t id18, std::uint16_t id24)
{
    const auto unknown = [](std::string_view head, std::uint16_t id) {
        return std::string(head) + hexText(id, 4) + std::string(texts::kUnknownIdTail);
    };
    // 0 and all ones count as no answer; all ones is 0x3FFF for this family and 0xFFFF for the
    // other two. The first family with another value picks the text: id16 = 0 with id18 = 0x1234
    // gives the PIC18 line with 1234.
    if (id16 != 0 && id16 != 0x3FFF)
        return unknown(texts::kUnknownPic16, id16);
    if (id18 != 0 && id18 != 0xFFFF)
        return unknown(texts::kUnknownPic18, id18);
    if (id24 != 0 && id24 != 0xFFFF)
        return unknown(texts::kUnknownDspic, id24);
    return std::string(texts::kCouldNotDetect);
}

// The first id the chip models know ends the search, so the order of the reads decides between
// families. A forced name skips the id reads and may give nullptr without a text. On the ordinary
// path the voltage goes off before a result is returned unless keepPower is set.
TFPIC *detect(bool keepPower, const ErrorText &error)
{
    DriverState &s = state();
    TGetPic &models = GetPic();
    CheckLink();
    if (!s.ForcedChipName.empty()) {
        TFPIC *chip = models.ChipFromName(s.ForcedChipName);
        if (chip && keepPower)
            chip->BeginEepromRead(0); // selects the programming algorithm
        return chip;
    }
    // This stands when the unit cannot report its mask: detection then goes on with the PIC16 and
    // PIC18 reads and leaves out the 24-bit one.
    std::uint8_t families = kFamilyPic16 | kFamilyPic18;
    try {
        families = GetSupportedFamilies();
    } catch (const EICDException &) {
    }
    std::uint16_t id16 = 0, id18 = 0, id24 = 0;
    if ((families & kFamilyPic18) && s.TargetIsJSeries) {
        id18 = readDeviceId(kPic18JId);
        if (TFPIC *chip = models.ChipFromDeviceId(id18, compilerBit(3))) {
            // Any nonzero value passed the test above; from here the flag is exactly 1.
            s.TargetIsJSeries = 1;
            return chip;
        }
    }
    // With the J-series flag set, neither the voltage selection nor the ordinary reads are tried,
    // so a J-series id without a model goes straight to the failure text.
    if (!s.TargetIsJSeries) {
        if (!s.TavroBootSeen)
            SelectProgrammingVoltage(IcdRevision(), true);
        Delay(kBeforeIdReadsMs);
        const auto powerDown = [&] {
            if (!keepPower)
                ProgrammingVoltageOff();
        };
        if (families & kFamilyPic16) {
            id16 = readDeviceId(kPic16Id);
            TFPIC *chip = models.ChipFromDeviceId(id16, compilerBit(1));
            // Two sets of models share this id read, so the same id is looked up in the second set
            // when the first lacks it.
            if (!chip)
                chip = models.ChipFromDeviceId(id16, compilerBit(7));
            // A PIC18's answer to the PIC12/16 read may happen to form a PIC12/16 id: that id
            // stands only when the chip does not answer as a PIC18 in the PIC18's own mode.
            if (chip && (families & kFamilyPic18)) {
                id18 = readDeviceId(kPic18Id);
                if (TFPIC *pic18 = models.ChipFromDeviceId(id18, compilerBit(3)))
                    chip = pic18;
            }
            if (chip) {
                powerDown();
                return chip;
            }
        }
        if (families & kFamilyPic18) {
            id18 = readDeviceId(kPic18Id);
            if (TFPIC *chip = models.ChipFromDeviceId(id18, compilerBit(3))) {
                powerDown();
                return chip;
            }
        }
        if (families & kFamilyDspic) {
            id24 = readDeviceId(kDspicId);
            // This is the last read, so the power can go off before the lookup and one call covers
            // both the found and the unknown id.
            powerDown();
            if (TFPIC *chip = models.ChipFromDeviceId(id24, compilerBit(6)))
                return chip;
        } else {
            powerDown();
        }
    }
    // With a callback installed, the caller gets the short text and the callback gets 255; neither
    // the ids nor the firmware hint are reported.
    if (s.TargetErrorCallback) {
        error.Write(texts::kCouldNotDetect);
        s.TargetErrorCallback(255);
        return nullptr;
    }
    if (!(families & kAllFamilies))
        id16 = id18 = id24 = 0;
    error.Write(undetectedLine(id16, id18, id24));
    joinBack(error, texts::kSelectTargetType);
    try {
        // The mask is asked for again, and the hint is added when at least one family is absent
        // from it. If the unit cannot answer, the text written so far stands.
        if (GetSupportedFamilies() != kAllFamilies)
            joinBack(error, texts::kUpdateFirmwareForTarget, texts::kChipsDeviceFamily);
    } catch (const EICDException &) {
    }
    return nullptr;
}

// After DetectUnit gave 1 or 4: the firmware's identity, the connection's baud rate and, when
// asked, the target. A failure frees the transport.
bool identify(bool withDetection, const ErrorText &error)
{
    DriverState &s = state();
    try {
        CurrentTransport().PurgeInput();
        // A J-series setting left from an earlier connection would steer the detection below to
        // the J-series read only.
        s.TargetIsJSeries = 0;
        std::string version;
        if (s.IcdType == kIcdDebugger) {
            GetFirmwareVersion(kIcdVersionTimeoutMs, version);
            s.FirmwareVersion = std::string(texts::kIcdFirmwarePrefix) + version;
        } else {
            GetFirmwareVersion(kTavroVersionTimeoutMs, version);
            s.FirmwareVersion = std::string(texts::kTavroFirmwarePrefix) + version;
        }
        ChangeBaudRate(s.Connection.BaudRate, kBaudChangeTimeoutMs);
        s.TargetName.clear();
        // An undetected target does not fail the connection: TargetName stays empty, error holds
        // the detection's text and the result is still true.
        if (withDetection && s.IcdType == kIcdDebugger) {
            if (TFPIC *chip = DetectTarget(false, error))
                s.TargetName = chip->ChipName();
        }
        return true;
    } catch (const std::exception &failure) {
        // Without a transport CheckLink raises the no-communication text, and the next
        // EstablishCommunication creates a new one.
        driverContext().comms.Transport.reset();
        error.Write(failure.what());
        return false;
    }
}

} // namespace

std::int32_t DeviceIndexOf(const std::string &port)
{
    // Only the last character counts: a port ending in 12 gives 2, and one ending in 0 gives 0,
    // the same as a port without a digit.
    if (!port.empty() && port.back() >= '1' && port.back() <= '9')
        return port.back() - '0';
    return 0;
}

// Takes a single family, not a mask: a combination such as kFamilyPic16 | kFamilyPic18 equals
// neither test and would be read as the 24-bit family.
std::uint16_t ReadFamilyDeviceId(std::uint8_t family)
{
    if (family == kFamilyPic16)
        return readDeviceId(kPic16Id);
    if (family == kFamilyPic18)
        return readDeviceId(state().TargetIsJSeries ? kPic18JId : kPic18Id);
    return readDeviceId(kDspicId);
}

void CheckLink()
{
    if (!driverContext().comms.Transport)
        throw EICDException(std::string(texts::kNoCommunication));
    ITransport &transport = CurrentTransport();
    // Noted before the reset so that the recovery below can return the link to the rate in use.
    const std::int32_t baud = transport.BaudRate();
    try {
        QVXPacket packet;
        BuildPacket(packet, kCodeVersion);
        SendPacket(packet);
        ExpectEitherResponse(kCodeIcdFirmware, kCodeTavroFirmware, kVersionCheckTimeoutMs,
                             packet);
        return;
    } catch (const EICDQVXDifferentCommand &) {
        // An answer with another command still shows that the unit is alive, so no reset follows
        // and only the recorded version is given up.
        state().FirmwareVersion = texts::kUnknown;
        return;
    } catch (const EICDException &) {
    }
    // Reached when the version request failed. A unit whose firmware needs reloading does not
    // raise out of here: the call returns normally, the baud rate is not restored, and
    // FirmwareVersion alone tells of it. Failures not named below go to the caller.
    try {
        ResetIcd();
        IdentifyUnit();
        ChangeBaudRate(baud, kBaudChangeTimeoutMs);
    } catch (const EICDQVXFirmwareNeedsReloading &) {
        state().FirmwareVersion = texts::kUnknown;
    } catch (const EICDQVXNewFirmwareNeedsReloading &) {
        state().FirmwareVersion = texts::kUnknownNew;
    }
}

void ReconnectLink(bool reopened)
{
    if (reopened)
        CheckLink();
}

// Turns the outcome of the identification into an IcdType. The reset stands outside the try block,
// so its failure goes to the caller, as does an exception the handlers do not name.
std::uint8_t DetectUnit()
{
    ResetIcd();
    Delay(kAfterResetMs);
    try {
        return IdentifyUnit() == kCodeTavroFirmware ? kIcdProductionProgrammer : kIcdDebugger;
    } catch (const EICDQVXNoRsp &) {
        return kIcdNoAnswer;
    } catch (const EICDQVXBadRsp &) {
        return kIcdBadAnswer;
    } catch (const EICDQVXFirmwareNeedsReloading &) {
        return kIcdFirmwareNeedsReloading;
    } catch (const EICDQVXNewFirmwareNeedsReloading &) {
        return kIcdBootloaderOnly;
    }
}

TFPIC *DetectTarget(bool keepPower, const ErrorText &error)
{
    try {
        return detect(keepPower, error);
    } catch (const EICDException &failure) {
        error.Write(failure.Message());
        return nullptr;
    }
}

// True does not mean that the firmware works: a unit that needs its firmware reloaded also gives
// true, with a text in error and the transport kept.
bool EstablishCommunication(const std::string &settingsFile, bool withDetection,
                            const ErrorText &error)
{
    DriverState &s = state();
    CommsGlobals &comms = driverContext().comms;
    const BuildVariant &variant = Variant();
    // Only now that the flag is ours: a refused call must not change the holder's state.
    s.IcdBootSeen = false;
    s.TavroBootSeen = false;
    s.SettingsFileName = settingsFile;
    // A transport from an earlier call is used again and opened with the new settings. A failed
    // open does not free it here, whereas a failure in identify does.
    if (!comms.Transport) {
        try {
            comms.Transport = variant.CreateTransport();
        } catch (const std::exception &failure) {
            error.Write(failure.what());
            return false;
        }
        comms.Transport->SetOnReconnect(ReconnectLink);
    }
    variant.ReadPortSettings(IniFile(settingsFile), s);
    variant.SetConnectionRecord(s);
    const std::string failure = variant.OpenTransport(*comms.Transport, s, !withDetection);
    if (!failure.empty()) {
        error.Write(failure);
        return false;
    }
    s.IcdType = DetectUnit();
    switch (s.IcdType) {
    case kIcdDebugger:
    case kIcdProductionProgrammer:
        return identify(withDetection, error);
    case kIcdFirmwareNeedsReloading:
        s.FirmwareVersion = texts::kUnknown;
        error.Write(variant.ConnectionText(s.IcdType, withDetection));
        return true;
    case kIcdBootloaderOnly:
        s.FirmwareVersion = texts::kUnknownNew;
        error.Write(variant.ConnectionText(s.IcdType, withDetection));
        return true;
    case kIcdNoAnswer:
        return variant.ConnectSilentUnit(withDetection, error);
    default:
        error.Write(variant.ConnectionText(s.IcdType, withDetection));
        return false;
    }
}

// The name must be in the state before DetectTarget runs, because detect takes it from there; the
// previous name returns when no model comes back. An empty name lifts the forcing without a
// detection. On failure the not-supported text replaces the detection's own, even when the link
// was at fault.
bool ForceChip(const std::string &name, const ErrorText &error)
{
    DriverState &s = state();
    std::string previous = s.ForcedChipName;
    s.ForcedChipName = name;
    if (!name.empty() && !DetectTarget(false, error)) {
        s.ForcedChipName = std::move(previous);
        error.Write(texts::kChipNotSupported);
        return false;
    }
    return true;
}

bool GetSupportedTargets(std::uint8_t *targets, std::uint8_t *families, const ErrorText &error)
{
    try {
        CheckLink();
        const std::uint8_t mask = GetSupportedFamilies();
        // targets has a bit layout of its own, the one GetDeviceIds takes: PIC16 with the 24-bit
        // family gives 0x02 | 0x10 = 0x12. families receives the unit's mask unchanged.
        std::uint8_t result = 0;
        if (mask & kFamilyPic16)
            result |= 0x02;
        if (mask & kFamilyPic18)
            result |= 0x04;
        if (mask & kFamilyDspic)
            result |= 0x10;
        if (targets)
            *targets = result;
        if (families)
            *families = mask;
        return true;
    } catch (const EICDException &failure) {
        error.Write(failure.Message());
        return false;
    }
}

bool GetTargetName(std::uint8_t *name, std::int32_t nameLength, bool keepPower,
                   const ErrorText &error)
{
    const ErrorText result(name, nameLength);
    // A nil name passes only when the low byte of the length is 0, so a length of 256 is treated
    // like 0.
    if (!name && static_cast<std::uint8_t>(nameLength) != 0) {
        error.Write(texts::kCouldNotDetect);
        return false;
    }
    const std::uint8_t icdType = state().IcdType;
    // Must stand before the gate, which lets only types 1 and 4 through: a silent unit gives an
    // empty name and success.
    if (icdType == kIcdNoAnswer) {
        result.Write({});
        return true;
    }
    if (!GateAllows(Gate::G14, icdType)) {
        error.Write(texts::kGateRefused);
        return false;
    }
    try {
        CheckLink();
    } catch (const EICDException &failure) {
        error.Write(failure.Message());
        return false;
    }
    TFPIC *chip = DetectTarget(keepPower, error);
    if (!chip) {
        result.Write({});
        error.Write(texts::kCouldNotDetect);
        return false;
    }
    result.Write(chip->ChipName());
    return true;
}

bool GetOptions(std::uint8_t *rows, std::int32_t &count)
{
    const auto found = Variant().OptionRows(state());
    if (!found)
        return false;
    count = 0;
    for (const std::string &row : *found) {
        // count is both the slot index and the result: with 256-byte slots the third row goes to
        // offset 512, and count ends as the number of rows.
        WriteShortString(rows + count * QVX_SHORT_STRING_SIZE, row);
        ++count;
    }
    return true;
}

} // namespace qvx
