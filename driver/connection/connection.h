// Connecting to a unit, identifying it and its firmware, keeping the link alive and detecting
// the target chip behind the unit: the routines behind the connection exports, which every
// other export leans on. They run inside the command frame (the caller holds the flag).
#pragma once

#include <cstdint>
#include <string>

#include "driver/connection/commandframe.h"

namespace qvx {

class TFPIC;

// The USB device index a PORT value names: its last character when '1' to '9', else 0.
std::int32_t DeviceIndexOf(const std::string &port);

// Asks the unit for its firmware version; a link that does not answer is restored by a reset,
// a new identification and the old baud rate. Raises on a link it cannot restore.
void CheckLink();
// CheckLink as the transport's reconnect routine: only a device that opened again is checked.
void ReconnectLink(bool reopened);
// Resets the unit and identifies it: the new IcdType.
std::uint8_t DetectUnit();
// The chip model of the target, or nil with a text in error (none for a forced name the
// database lacks).
TFPIC *DetectTarget(bool keepPower, const ErrorText &error);
// The device id of one family of the unit's mask (kFamilyPic16, kFamilyPic18, kFamilyDspic)
// read with that family's access; the PIC18's follows TargetIsJSeries.
std::uint16_t ReadFamilyDeviceId(std::uint8_t family);

// DBG_ESTABLISH_COMMUNICATION (withDetection) and DBG_ESTABLISH_COMMUNICATION1.
bool EstablishCommunication(const std::string &settingsFile, bool withDetection,
                            const ErrorText &error);
bool ForceChip(const std::string &name, const ErrorText &error);
// Targets and Families may be nil: nothing is returned there.
bool GetSupportedTargets(std::uint8_t *targets, std::uint8_t *families, const ErrorText &error);
bool GetTargetName(std::uint8_t *name, std::int32_t nameLength, bool keepPower,
                   const ErrorText &error);
// Rows: 256-byte slots, room for six; false leaves Count as it was.
bool GetOptions(std::uint8_t *rows, std::int32_t &count);

} // namespace qvx
