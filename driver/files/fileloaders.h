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

// Registers a prototype of each loader, with an empty file name.
void RegisterFileLoaders(TGetFileLoader &Registry);

} // namespace qvx
