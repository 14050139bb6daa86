/*
 * Chooses and owns the chip models the driver works with. A device id or a name leads to a device
 * record, whose algorithm code picks the class, and select then keeps or replaces the current
 * model. The modes are stored here as well as in the model, so that a model created later starts
 * with the same settings. Returned pointers do not own their model and die with it when another
 * chip or unit kind replaces it.
 */
#include "driver/chips/getpic.h"

#include <algorithm>
#include <iterator>

#include "common/zk_chipr.h"
#include "driver/chips/fdspic.h"
#include "driver/chips/fmcicd.h"
#include "driver/chips/fpic16.h"
#include "driver/chips/fpic18.h"
#include "driver/chips/fqvxicd.h"
#include "driver/runtime/deviceinfo.h"
#include "driver/runtime/drivercontext.h"
#include "driver/runtime/icdexceptions.h"

namespace qvx {

namespace {

// The three tables share no code and together cover 1 to 40, so the order of lookup does not
// matter; 0 and codes above 40 give ModelClass::None.
constexpr std::uint8_t kPic16Codes[] = {1,  2,  6,  7,  8,  9,  10, 11, 12, 13, 16, 18, 19,
                                        21, 24, 25, 26, 27, 28, 29, 32, 34, 35, 37, 38};
constexpr std::uint8_t kPic18Codes[] = {3, 4, 5, 14, 15, 17, 22, 23, 30, 31, 33, 36};
constexpr std::uint8_t kDspicCodes[] = {20, 39, 40};

template <std::size_t N>
bool listed(const std::uint8_t (&codes)[N], std::uint8_t code)
{
    return std::find(std::begin(codes), std::end(codes), code) != std::end(codes);
}

std::unique_ptr<TFPIC> createModel(ModelClass Class)
{
    switch (Class) {
    case ModelClass::Pic16: return std::make_unique<TFPIC16>();
    case ModelClass::Pic18: return std::make_unique<TFPIC18>();
    case ModelClass::Dspic: return std::make_unique<Tfdspic>();
    case ModelClass::None: break;
    }
    return nullptr;
}

} // namespace

ModelClass ModelClassFor(std::uint8_t AlgorithmCode)
{
    if (listed(kPic16Codes, AlgorithmCode))
        return ModelClass::Pic16;
    if (listed(kPic18Codes, AlgorithmCode))
        return ModelClass::Pic18;
    if (listed(kDspicCodes, AlgorithmCode))
        return ModelClass::Dspic;
    return ModelClass::None;
}

TGetPic::TGetPic() = default;
TGetPic::~TGetPic() = default;

void TGetPic::applyModes(TFPIC &Chip, ModelClass Class) const
{
    Chip.EraseMode = EraseMode;
    Chip.ProgramMode = ProgramMode;
    Chip.BurnFlags = BurnFlags;
    // Every part of the 24-bit class holds 24-bit words, whatever its name says.
    Chip.ThreeByteWords = Class == ModelClass::Dspic;
    auto *debuggable = dynamic_cast<TDebugCapable *>(&Chip);
    if (!debuggable)
        return;
    // Only the driver's exception type is absorbed here; the public SetBreakMode lets it through
    // to its caller.
    try {
        debuggable->SetBreakMode(BreakMode);
    } catch (const EICDException &) {
        // A family without the driver's break mode keeps its own; detecting it still works.
    }
}

TFPIC *TGetPic::select(const DeviceRecord *Record)
{
    const ModelClass modelClass =
        Record ? ModelClassFor(Record->algorithmCode()) : ModelClass::None;
    if (modelClass == ModelClass::None) {
        m_currentChip.reset();
        return nullptr;
    }
    // The name alone decides whether it is the same chip. A kept model gets the modes again but
    // not the device record, stream callback or debug information, which are handed over only at
    // creation.
    if (m_currentChip && m_currentChip->ChipName() == Record->name()) {
        applyModes(*m_currentChip, modelClass);
        return m_currentChip.get();
    }
    m_currentChip.reset();
    m_currentChip = createModel(modelClass);
    TFPIC &chip = *m_currentChip;
    chip.SetDevice(*Record);
    auto *debuggable = dynamic_cast<TDebugCapable *>(&chip);
    if (debuggable)
        debuggable->SetStreamCallback(driverContext().state.TargetOutputProc);
    if (auto *pic18 = dynamic_cast<TFPIC18 *>(&chip); pic18 && RamWriteRoutine)
        pic18->SetRamWriteRoutine(RamWriteRoutine);
    DeviceRecord info;
    if (FindInfoRecord(Record->infoSelector(), info))
        chip.SetDebugInfo(info);
    // The modes come last, once the model knows its device and debug information.
    applyModes(chip, modelClass);
    return m_currentChip.get();
}

TFPIC *TGetPic::ChipFromDeviceId(std::uint16_t DeviceId, CompilerSet Families)
{
    bool found = false;
    ForEachDevice(
        [&](const DeviceRecord &record) {
            const std::uint16_t mask = record.deviceIdMask();
            const std::uint16_t id = record.deviceId() & mask;
            // Skipping id 0 also keeps a record with an empty mask from matching every part. With
            // mask 0xFFE0, a record id of 0x1040 matches a detected 0x1043, as the low five bits
            // are ignored. The first match ends the search.
            if (id == 0 || id != (DeviceId & mask))
                return true;
            m_foundDevice = record;
            found = true;
            return false;
        },
        Families);
    if (!found)
        return nullptr;
    return select(&m_foundDevice);
}

TFPIC *TGetPic::ChipFromName(std::string_view Name)
{
    const std::optional<DeviceRecord> record = FindDevice(Name);
    return select(record ? &*record : nullptr);
}

TFPIC *TGetPic::GetIcdModel(std::uint8_t UnitKind)
{
    switch (UnitKind) {
    case kIcdNoAnswer:
        // The cast also yields null when there is no model yet, so one test covers first use and a
        // change of class. A model of the right class is reused with its blocks and layout
        // setting.
        if (!dynamic_cast<TFMCICD *>(m_icdModel.get()))
            m_icdModel = std::make_unique<TFMCICD>();
        break;
    case kIcdDebugger:
    case kIcdFirmwareNeedsReloading:
    case kIcdProductionProgrammer:
    case kIcdBootloaderOnly:
        if (!dynamic_cast<TFQVXICD *>(m_icdModel.get()))
            m_icdModel = std::make_unique<TFQVXICD>();
        break;
    default:
        m_icdModel.reset();
        return nullptr;
    }
    m_icdModel->ThreeByteWords = false;
    return m_icdModel.get();
}

// This setter and the next two update both copies: the stored value for later models and the
// current model, if there is one.
void TGetPic::SetEraseMode(std::uint8_t Value)
{
    EraseMode = Value;
    if (m_currentChip)
        m_currentChip->EraseMode = Value;
}

void TGetPic::SetProgramMode(std::uint8_t Value)
{
    ProgramMode = Value;
    if (m_currentChip)
        m_currentChip->ProgramMode = Value;
}

void TGetPic::SetBurnMode(std::uint8_t Value)
{
    BurnFlags = Value;
    if (m_currentChip)
        m_currentChip->BurnFlags = Value;
}

void TGetPic::SetBreakMode(std::uint8_t Mode)
{
    // Stored before the model is asked, so a mode the current model refuses with an exception
    // still applies to models selected later.
    BreakMode = Mode;
    if (auto *debuggable = dynamic_cast<TDebugCapable *>(m_currentChip.get()))
        debuggable->SetBreakMode(Mode);
}

TGetPic &GetPic()
{
    return driverContext().Models();
}

} // namespace qvx
