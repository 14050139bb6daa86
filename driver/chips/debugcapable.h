// The debug-capable chip: a programmable chip that can also be debugged through the debug
// executive, the small monitor program the driver writes next to the user's program. It
// writes and verifies the executive, reads target RAM through the device's RAM map with as
// few reads as possible, writes RAM, data EEPROM and program memory while the executive runs,
// steps, serves a running target's character stream and byte stack, and measures the target
// clock. What differs between the families (entering debug mode, running, breakpoints) each
// family supplies.
#pragma once

#include <cstdint>

#include "driver/chips/aliaslist.h"
#include "driver/chips/fpic.h"
#include "driver/link/bytestructures.h"
#include "driver/link/packet.h"
#include "driver/link/userstream.h"

namespace qvx {

// BreakMode values.
inline constexpr std::uint8_t kHardwareBreaks = 0;
inline constexpr std::uint8_t kSoftwareBreaks = 1;

class TDebugCapable : public TFPIC {
public:
    TDebugCapable() = default;

    // A Go waits for the target; StopGo clears it.
    bool Running = false;
    // 1 after EnterDebugMode, else the program counter of the last halt or step; its low byte
    // is what program-counter ranges of RAM read as.
    std::uint32_t LastPc = 0;
    TAliasList Aliases;
    TByteStack TargetStack;
    TUserStream TargetStream;
    // The last Go ended at a breakpoint in software mode: the next Go steps once first.
    bool StepOffBreak = false;
    std::uint8_t BreakMode = kHardwareBreaks;

    // What each family supplies.
    virtual void EnterDebugMode() = 0;
    virtual bool Go(std::int32_t &PC, bool UserStream) = 0;
    virtual void StopGo() = 0;
    // -1: no limit.
    virtual int BreakpointCapacity() = 0;
    virtual bool AddBreakpoint(std::int32_t Address, std::uint8_t Slot, std::uint8_t PassCount) = 0;
    virtual bool RemoveBreakpoint(std::int32_t Address, std::uint8_t Slot) = 0;
    virtual void SetBreakMode(std::uint8_t Mode) = 0;
    // Raises EICDException: this family cannot calibrate its oscillator.
    virtual void Calibrate(std::uint16_t &Cal, double &Freq);
    // Only the PIC18 model has RAM breakpoints; elsewhere the request fails and the caller
    // words the report.
    virtual bool AddRamBreakpoint(std::uint16_t Address, std::uint8_t Access, std::uint8_t Value,
                                  std::uint8_t Slot, std::uint8_t PassCount);
    virtual bool RemoveRamBreakpoint(std::uint16_t Address, std::uint8_t Slot);

    // Every family reads program memory and reads and writes data EEPROM with the same target
    // commands.
    void WriteEepromBlock(const memdata &Block) override;
    void ReadProgramBlock(BlockAddress Address, std::uint32_t Count, memdata &Block) override;
    void ReadEepromBlock(BlockAddress Address, std::uint32_t Count, memdata &Block) override;

    // Copies the record, then builds Aliases from its RAM map.
    void SetDebugInfo(const DeviceRecord &Record) override;
    void BuildAliases();

    void DownloadDebugExecutive(TDownloadProgressCallback Progress, bool CanCancel,
                                bool VerifyCanCancel, int WriteLo, int WriteHi, int VerifyLo,
                                int VerifyHi);
    void VerifyDebugExecutive(TDownloadProgressCallback Progress, bool CanCancel, int Lo, int Hi,
                              bool PrepareAccess);
    // Total bytes of the debug blocks.
    int DebugExecutiveSize() const;

    // Count bytes of target RAM from Address into Buffer; addresses the map leaves out read 0.
    void ReadRam(std::uint16_t Address, std::uint16_t Count, std::uint8_t *Buffer);
    void WriteRam(const memdata &Block);
    void ReadEepromDebug(std::uint16_t Address, std::uint16_t Count, memdata &Block);
    void WriteEepromDebug(const memdata &Block);
    void WriteRomDebugBlock(const memdata &Block);
    // Count bytes of program memory from the device address Address through the executive, in
    // pieces of at most the write block size; a short answer raises EICDMemoryReadFailed.
    void ReadRomDebugRange(std::uint32_t Address, std::uint32_t Count, std::uint8_t *Buffer);
    void ReadWorkingRegister(memdata &Block);
    // The new program counter.
    std::uint32_t Step();
    // Buffer is indexed by address: Buffer[a] for a = Start .. Start + Count - 1 becomes 1 where
    // RAM exists, else 0; it must hold at least Start + Count bytes.
    void ValidRam(std::uint16_t Start, std::uint16_t Count, std::uint8_t *Buffer);

    // One received packet or user-stream message of a running target, without waiting. True
    // for a packet the caller unpacks, and for an input request left unanswered because the
    // run ended.
    bool PollTarget(QVXPacket &Packet);
    void SendTargetInput(std::uint8_t Value);
    void SetStreamCallback(TTargetOutputRoutine Callback);
    // Depth bytes, first pushed first, into Buffer when given.
    void ReadTargetStack(std::uint16_t &Depth, std::uint8_t *Buffer) const;

    // The target clock in MHz.
    double MeasureClock();
    void PrepareCalibrationConfig();
    void SetCalibrationConfig();

private:
    void buildDebugBlocks();
    // Sends input bytes for the target's request while the run goes on; false once it ended.
    bool answerInputRequest();
};

} // namespace qvx
