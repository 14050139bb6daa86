/*
 * Fills a chip model from an Intel HEX or a COFF file and registers the two loaders. Both empty
 * Error first, clear the old image once the file is open, hand over the content block by block,
 * set the caption and let FinishLoad settle the image. The HEX loader pulls one record at a time
 * from its reader; the COFF loader walks the sections of a file that is already loaded.
 */
#include "driver/files/fileloaders.h"

#include "driver/chips/families.h"
#include "driver/chips/virtualchip.h"
#include "driver/files/coff2.h"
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
    // Only after the file has opened: a wrong file name leaves the chip with the image it had.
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
    // Closes the file before FinishLoad runs, so the file is not held open if that call raises.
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

void TCoffFileLoader::LoadInto(TVirtualChip &Chip, std::string &Error)
{
    Error.clear();
    TCoff2 coff;
    try {
        coff.Open(FileName);
        // This return comes before ClearImage and passes by FinishLoad, so the chip is left
        // untouched.
        if (!coff.IsLoaded()) {
            Error = std::string(texts::kCoffLoadError) + FileName;
            return;
        }
        Chip.ClearImage();
        const std::uint8_t id = coff.DeviceFound() ? coff.Device().compilerId() : 0;
        const bool wordAddressed = id == kFamily14Bit || id == kFamily24Bit;
        for (std::size_t i = 0; i < coff.SectionCount(); ++i) {
            const tSectionInfo &section = coff.Section(static_cast<std::ptrdiff_t>(i));
            if (!section.header.isCode() || section.header.s_size == 0 || !section.rawData)
                continue;
            memdata block;
            // A word address of 0x100 becomes the byte address 0x200.
            block.Address = section.header.s_paddr * (wordAddressed ? 2 : 1);
            block.Kind = kDataBlock;
            const std::vector<std::uint8_t> &raw = *section.rawData;
            // For the 24-bit family the bytes 3, 7, 11 and so on are left out, so 8 raw bytes give
            // a block of 6.
            for (std::size_t b = 0; b < raw.size(); ++b)
                if (id != kFamily24Bit || b % 4 != 3)
                    block.Data.push_back(static_cast<char>(raw[b]));
            Chip.AddLoadedRecord(block, nullptr);
        }
        Chip.Caption = FileNameOnly(FileName);
    } catch (...) {
        Error = std::string(texts::kCoffLoadError) + FileName;
    }
    // Also after a failure: the model settles whatever part of the image it holds.
    Chip.FinishLoad();
}

void TCoffFileLoader::GetExtensions(std::vector<std::string> &List) const
{
    List.push_back(".COF");
    List.push_back(".O");
    List.push_back(".OUT");
}

std::shared_ptr<IFileLoader> TCoffFileLoader::CreateLoader() const
{
    return std::make_shared<TCoffFileLoader>(FileName);
}

void RegisterFileLoaders(TGetFileLoader &Registry)
{
    // Before the HEX loader: the first loader that takes an extension wins.
    Registry.RegisterLoader(std::make_shared<TCoffFileLoader>());
    Registry.RegisterLoader(std::make_shared<THexFileLoader>());
}

} // namespace qvx
