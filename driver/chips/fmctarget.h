// A target chip programmed through a unit that still runs its MC firmware: the image of a
// 14-bit HEX file in word addresses, written with the MC program and data write sequences, and
// the download that brings such a unit into a known state first.
#pragma once

#include <cstdint>
#include <string>

#include "driver/chips/fpic.h"

namespace qvx {

class TFMCTARGET final : public TFPIC {
public:
    bool VerifyAfterDownload() override { return false; }
    bool AddLoadedRecord(const memdata &Record, const THEXLoader *Source) override;
    // Blocks hold word addresses: they are cut where the words, not the bytes, run on.
    void SplitBlocks(int Size) override;
    void BeginProgramWrite(BlockAddress Address, bool Erase) override;
    void WriteProgramBlock(const memdata &Block) override;
    void EndConfigWrite() override;
    void BeginEepromWrite(BlockAddress Address, bool Erase) override;
    void WriteEepromBlock(const memdata &Block) override;
    void EndEepromWrite() override;
};

// Brings an MC unit into a known state: initialised, or reset and synchronised again.
void ResetMcIcd();

// Programs a HEX file through an MC unit; DebugMode becomes false (an MC unit cannot debug).
// False with the failure text in Error.
bool DownloadMc(const std::string &FileName, bool &DebugMode, TDownloadProgressCallback Progress,
                std::string &Error);

} // namespace qvx
