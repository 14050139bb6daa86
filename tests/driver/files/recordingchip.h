// A chip model that records every hook call, with the record it was given, as one line of
// text ("AddLoadedRecord 0000400E 723F reader"), and keeps the records it was asked to add.
// Tests give it behaviour through the optional handlers.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "driver/chips/virtualchip.h"

namespace qvx::test {

// "0000400E 723F", with " kind N" for a record that is not data.
std::string describe(const memdata &Block);

class RecordingChip : public TVirtualChip {
public:
    std::vector<std::string> log;
    std::vector<memdata> added; // the records AddLoadedRecord received, in order
    const THEXLoader *lastSource = nullptr;

    std::function<void(memdata &)> onAdjust;
    std::function<void(const memdata &, const THEXLoader *)> onAdd;
    std::function<void()> onFinishLoad;

    // The log as one text, a line per call.
    std::string logText() const;

    bool IsDebugFuseEnabled() override;
    void ForceNoDebugFuse() override;
    bool VerifyAfterDownload() override;
    void BeginConfigWrite() override;
    void BeginDownload() override;
    void BeginWrite() override;
    void EraseForDownload(bool EraseFirst) override;
    void AfterBeginWrite() override;
    bool AddLoadedRecord(const memdata &Record, const THEXLoader *Source) override;
    void ClearEeprom() override;
    void ClearProgram() override;
    void ClearImage() override;
    void BeginProgramWrite(BlockAddress Address, bool Erase) override;
    void BeginRead(BlockAddress Address) override;
    void BeginProgramModify(BlockAddress Address) override;
    void WriteProgramBlock(const memdata &Block) override;
    void WriteEepromBlock(const memdata &Block) override;
    void ReadProgramBlock(BlockAddress Address, std::uint32_t Count, memdata &Block) override;
    void ReadEepromBlock(BlockAddress Address, std::uint32_t Count, memdata &Block) override;
    void EndConfigWrite() override;
    void EndEepromWrite() override;
    void EndRead() override;
    void EndEepromRead() override;
    void BeginEepromWrite(BlockAddress Address, bool Erase) override;
    void BeginEepromRead(BlockAddress Address) override;
    void WriteStackBlock(const memdata &Block) override;
    void ReadStackBlock(BlockAddress Address, std::uint32_t Count, memdata &Block) override;
    void PowerDown() override;
    void FinishLoad() override;
    void AdjustConfigAddress(memdata &Record) override;
    void AfterConfigWrite() override;

private:
    void record(std::string line) { log.push_back(std::move(line)); }
};

} // namespace qvx::test
