// The driver's keeper of chip models: finds the device record of a detected device id or a
// forced chip name, creates the model class its algorithm code selects, keeps the current
// model for as long as the same chip is detected (so its image, breakpoints and RAM map
// survive), hands every model the driver's erase, programming, burn and break modes, and
// supplies the model of the debugger unit's own firmware. One instance per loaded driver, in
// the driver context.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "common/devicerecord.h"
#include "driver/chips/fpic.h"
#include "driver/chips/fpic18.h"

namespace qvx {

// The model class an algorithm code (device record byte 134) selects.
enum class ModelClass { None, Pic16, Pic18, Dspic };
ModelClass ModelClassFor(std::uint8_t AlgorithmCode);

class TGetPic {
public:
    TGetPic();
    ~TGetPic();
    TGetPic(const TGetPic &) = delete;
    TGetPic &operator=(const TGetPic &) = delete;

    // The model of the current target; nil before a detection found one.
    TFPIC *CurrentChip() const { return m_currentChip.get(); }
    // The model for a detected device id, searched over the compilers of Families (bit n for
    // compiler id n); nil when no record matches (the current model stays) or when the
    // record's algorithm code selects no class (then there is no current model).
    TFPIC *ChipFromDeviceId(std::uint16_t DeviceId, CompilerSet Families);
    // The model for a forced chip name; nil when the name is unknown or selects no class.
    TFPIC *ChipFromName(std::string_view Name);
    // The model of the unit's own firmware for the unit kind (IcdType); nil for a kind that
    // has none.
    TFPIC *GetIcdModel(std::uint8_t UnitKind);

    void SetEraseMode(std::uint8_t Value);
    void SetProgramMode(std::uint8_t Value);
    void SetBurnMode(std::uint8_t Value);
    // Raises what the current model's SetBreakMode raises.
    void SetBreakMode(std::uint8_t Mode);

    // The record the last search by device id found.
    const DeviceRecord &FoundDevice() const { return m_foundDevice; }

    std::uint8_t ProgramMode = 1;
    std::uint8_t EraseMode = 0;
    std::uint8_t BreakMode = 0;
    std::uint8_t BurnFlags = kBurnProgram | kBurnEeprom | kBurnConfig;
    // The break-register writer every PIC18 model created from now on gets; none: the
    // model's own RAM write.
    TRamWriteRoutine RamWriteRoutine;

private:
    TFPIC *select(const DeviceRecord *Record);
    void applyModes(TFPIC &Chip, ModelClass Class) const;

    std::unique_ptr<TFPIC> m_icdModel;
    std::unique_ptr<TFPIC> m_currentChip;
    DeviceRecord m_foundDevice;
};

// The running driver's TGetPic, created on first use.
TGetPic &GetPic();

} // namespace qvx
