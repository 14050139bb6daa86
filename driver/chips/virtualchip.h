// The root of the chip models: the hook operations that the generic programming, verify and
// read algorithms call and the family models override, the caption of the image held, and
// loading a file through a file loader. Each base body does nothing (or gives the result its
// comment names), so a model overrides only the steps its family needs.
#pragma once

#include <cstdint>
#include <string>

#include "driver/chips/memdata.h"

namespace qvx {

class IFileLoader;
class THEXLoader;

class TVirtualChip {
public:
    TVirtualChip() = default;
    virtual ~TVirtualChip() = default;
    TVirtualChip(const TVirtualChip &) = delete;
    TVirtualChip &operator=(const TVirtualChip &) = delete;

    // Name of the image held: the loaded file's name without folder, "Blank", "Debugger" ...
    std::string Caption;
    // Program memory holds 24-bit words: the image carries three bytes per word while file
    // addresses advance by four (the file's fourth byte is 0).
    bool ThreeByteWords = false;

    // False in the base.
    virtual bool IsDebugFuseEnabled() { return false; }
    virtual void ForceNoDebugFuse() {}
    // Whether a download verifies after writing; every concrete model decides.
    virtual bool VerifyAfterDownload() = 0;
    virtual void BeginConfigWrite() {}
    virtual void BeginDownload() {}
    virtual void BeginWrite() {}
    virtual void EraseForDownload(bool /*EraseFirst*/) {}
    virtual void AfterBeginWrite() {}
    // Sorts one loaded record into the image; Source is the HEX reader that read it, or null.
    // The base drops the record and gives true.
    virtual bool AddLoadedRecord(const memdata & /*Record*/, const THEXLoader * /*Source*/)
    {
        return true;
    }
    virtual void ClearEeprom() {}
    virtual void ClearProgram() {}
    virtual void ClearImage() {}
    virtual void BeginProgramWrite(BlockAddress /*Address*/, bool /*Erase*/) {}
    virtual void BeginRead(BlockAddress /*Address*/) {}
    virtual void BeginProgramModify(BlockAddress /*Address*/) {}
    virtual void WriteProgramBlock(const memdata & /*Block*/) {}
    virtual void WriteEepromBlock(const memdata & /*Block*/) {}
    // The base leaves Block unchanged.
    virtual void ReadProgramBlock(BlockAddress /*Address*/, std::uint32_t /*Count*/,
                                  memdata & /*Block*/)
    {
    }
    virtual void ReadEepromBlock(BlockAddress /*Address*/, std::uint32_t /*Count*/,
                                 memdata & /*Block*/)
    {
    }
    virtual void EndConfigWrite() {}
    virtual void EndEepromWrite() {}
    virtual void EndRead() {}
    virtual void EndEepromRead() {}
    virtual void BeginEepromWrite(BlockAddress /*Address*/, bool /*Erase*/) {}
    virtual void BeginEepromRead(BlockAddress /*Address*/) {}
    virtual void WriteStackBlock(const memdata & /*Block*/) {}
    virtual void ReadStackBlock(BlockAddress /*Address*/, std::uint32_t /*Count*/,
                                memdata & /*Block*/)
    {
    }
    virtual void PowerDown() {}
    // After the last record of a load; what it raises reaches the caller of LoadFile.
    virtual void FinishLoad() {}
    // Adjusts a record's address before AddLoadedRecord sees it.
    virtual void AdjustConfigAddress(memdata & /*Record*/) {}
    virtual void AfterConfigWrite() {}

    // Loads the loader's file into this model; Error is empty on success, else the failure
    // text. A null Loader is an internal error and leaves the image as it was.
    void LoadFile(IFileLoader *Loader, std::string &Error);
};

} // namespace qvx
