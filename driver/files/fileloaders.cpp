#include "driver/files/fileloaders.h"

#include "driver/chips/virtualchip.h"
#include "driver/files/hexloader.h"
#include "driver/texts.h"

namespace qvx {

void THexFileLoader::LoadInto(TVirtualChip &Chip, std::string &Error)
{
    Error.clear();
    auto reader = std::make_unique<THEXLoader>();
    if (!reader->Open(FileName)) {
        Error = std::string(texts::kCouldNotOpenFile) + FileName;
        return;
    }
    Chip.ClearImage();
    try {
        // Only the end record and the end of the file end the load: a data record without
        // data says nothing and is passed over.
        for (memdata block; reader->ReadRecord(Chip.ThreeByteWords, block);) {
            if (block.Data.empty())
                continue;
            Chip.AdjustConfigAddress(block);
            Chip.AddLoadedRecord(block, reader.get());
        }
    } catch (...) {
        Error = texts::kBadFileFormat;
        return;
    }
    Chip.Caption = FileNameOnly(FileName);
    reader.reset();
    Chip.FinishLoad();
}

void THexFileLoader::GetExtensions(std::vector<std::string> &List) const
{
    List.push_back(".HEX");
    List.push_back(".OBJ");
}

std::shared_ptr<IFileLoader> THexFileLoader::CreateLoader() const
{
    return std::make_shared<THexFileLoader>(FileName);
}

void RegisterFileLoaders(TGetFileLoader &Registry)
{
    Registry.RegisterLoader(std::make_shared<THexFileLoader>());
}

} // namespace qvx
