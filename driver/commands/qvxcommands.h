// The commands of the unit's firmware: one routine per command. Each builds its request,
// exchanges it through the link level and unpacks the answer into plain values or a memory
// block. A routine whose row names a prefix puts it in front of the message of any
// EICDException that leaves the exchange or its checks and raises the same exception again;
// other exceptions pass unchanged. Addresses go out low byte first. A read's answer must echo
// the request and carry exactly the bytes asked for; any other answer is sent for again and
// never handed up as data.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "driver/chips/memdata.h"

namespace qvx {

// Port A, B, C, analogue input 0 (the target supply) and analogue input 1.
using SignalStates = std::array<std::uint8_t, 5>;
// Port A, B, C direction bytes, then port A, B, C data bytes.
using SignalValues = std::array<std::uint8_t, 6>;

// The baud code of an invalid rate.
inline constexpr std::uint8_t kInvalidBaudCode = 255;

// Bits of the supported-family mask.
inline constexpr std::uint8_t kFamilyPic16 = 0x01;
inline constexpr std::uint8_t kFamilyPic18 = 0x02;
inline constexpr std::uint8_t kFamilyDspic = 0x04;

// EraseTarget kinds.
inline constexpr std::uint8_t kEraseProgram = 0;
inline constexpr std::uint8_t kEraseEeprom = 1;
inline constexpr std::uint8_t kEraseBulk = 2;

// One programming algorithm: the code the unit knows it by and the name the log prints (empty:
// "Unknown access").
struct ProgrammingAlgorithm {
    std::uint8_t code;
    std::string_view name;
};
inline constexpr std::size_t kAlgorithmCount = 53;
// Indexed by the chip models' algorithm index.
extern const std::array<ProgrammingAlgorithm, kAlgorithmCount> kProgrammingAlgorithms;

std::uint8_t BaudToCode(std::int32_t baud);
std::int32_t CodeToBaud(std::uint8_t code);

// The debugger unit itself.
void GetFirmwareVersion(std::int32_t timeoutMs, std::string &text);
void ChangeBaudRate(std::int32_t baud, std::int32_t timeoutMs);
void TestRs232Link(std::int32_t timeoutMs);
void SetSignalStates(const SignalValues &values, SignalStates &states);
void ReportSignalStates(SignalStates &states);
void WriteIcdEeprom(const memdata &block);
void ReadIcdEeprom(std::uint32_t address, std::uint8_t count, memdata &block);
std::uint8_t GetSupportedFamilies();
// 0 when the unit does not tell.
std::uint8_t GetMaxPacketSize();
void ToggleClkData();

// The production programmer.
void SetTavroPinout(std::uint8_t pinout, std::uint8_t vddLow, std::uint8_t vddHigh);
void DeactivateSocket(std::uint8_t status);
void SelectVpp(std::uint8_t vpp);
void SetLedStatus(std::uint8_t status);
std::uint16_t ReadTavroVdd(std::uint8_t source);
void SetButtonControl(bool enable);
void ConfigurePinout();
// 1 when a button report says pressed, 0 otherwise (nothing came, another packet, a report
// without its data byte). Never raises.
std::uint8_t ReadButtonPacket();

// The unit's own firmware memory.
void StartFirmwareReload(std::int32_t timeoutMs);
void WriteIcdRom(const memdata &block);
void FinishFirmwareReload();
void ReadIcdRom(std::uint32_t address, std::uint8_t count, memdata &block);
void EraseIcdRom(std::uint32_t address, std::uint8_t count);

// Programming the target.
void ProgrammingVoltageOn(std::uint8_t level);
void ProgrammingVoltageOff();
// algorithm: an index of kProgrammingAlgorithms; family is not sent.
void SetTargetRomAccess(std::uint8_t family, std::uint8_t algorithm);
void WriteTargetRom(const memdata &block);
void WriteTargetRomTimeout(const memdata &block, std::int32_t timeoutMs);
void EraseTarget(std::uint8_t kind);
void ReadTargetRom(std::uint32_t address, std::uint8_t count, memdata &block);
void WriteTargetEeprom(const memdata &block);
void ReadTargetEeprom(std::uint32_t address, std::uint8_t count, memdata &block);

// Run control and the debug executive. The program counters are 24-bit.
void HoldReset();
void ReleaseReset();
void ResetIntoDebugger();
std::uint32_t HaltTarget();
// Returns at once; the halt comes later as a status packet.
void ContinueTarget(std::uint32_t address, std::uint8_t userStream);
std::uint32_t SingleStepTarget();
std::uint32_t CheckDebugger();
void ReadRam8(std::uint32_t address, std::uint8_t count, memdata &block);
void WriteRamCmd(const memdata &block);
void ReadDataEepromDebug(std::uint32_t address, std::uint8_t count, memdata &block);
void WriteDataEepromDebug(const memdata &block);
void WriteRomDebug(const memdata &block);
void ReadRomDebug(std::uint32_t address, std::uint8_t count, memdata &block);
std::uint16_t GetTargetSpeed();
void ReadStackCmd(std::uint32_t address, std::uint8_t count, memdata &block);
void WriteStackCmd(const memdata &block);
void ReadRam16(std::uint32_t address, std::uint8_t count, memdata &block);
void StartTavroFirmware();
void StartIcdFirmware();

} // namespace qvx
