// The loaders of the files the compiler writes, and their registration at driver start-up.
#pragma once

#include "driver/files/fileloader.h"

namespace qvx {

// Intel HEX (".HEX", ".OBJ"). A load drives the chip in a fixed order that the models rely
// on: ClearImage; per record AdjustConfigAddress and then AddLoadedRecord (with the reader);
// then Caption and FinishLoad. A record that cannot be read or added ends the load with
// "Bad file format or checksum", the blocks added so far kept and FinishLoad not run.
// FinishLoad runs outside that handling: what it raises reaches the caller.
class THexFileLoader final : public TFileLoaderBase {
public:
    explicit THexFileLoader(std::string Name = {}) : TFileLoaderBase(std::move(Name)) {}
    void LoadInto(TVirtualChip &Chip, std::string &Error) override;
    void GetExtensions(std::vector<std::string> &List) const override;
    std::shared_ptr<IFileLoader> CreateLoader() const override;
};

// COFF (".COF", ".O", ".OUT"): the code sections with raw data, in order, each as one block.
// The 14-bit and 24-bit families count COFF addresses in words, so their addresses double; the
// 24-bit family's fourth byte of every word is dropped. A file the reader cannot load ends
// with "Error loading the COF file: "; FinishLoad runs after every load that reached the chip.
class TCoffFileLoader final : public TFileLoaderBase {
public:
    explicit TCoffFileLoader(std::string Name = {}) : TFileLoaderBase(std::move(Name)) {}
    void LoadInto(TVirtualChip &Chip, std::string &Error) override;
    void GetExtensions(std::vector<std::string> &List) const override;
    std::shared_ptr<IFileLoader> CreateLoader() const override;
};

// Registers a prototype of each loader, with an empty file name.
void RegisterFileLoaders(TGetFileLoader &Registry);

} // namespace qvx
