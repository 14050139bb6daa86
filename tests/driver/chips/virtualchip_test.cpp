// The root chip model: its base bodies and loading through a file loader.
#include <gtest/gtest.h>

#include "driver/chips/virtualchip.h"
#include "driver/files/fileloader.h"

namespace qvx {
namespace {

class BareChip final : public TVirtualChip {
public:
    bool VerifyAfterDownload() override { return true; }
    // Counts the calls of ClearImage, so a test can tell whether a load got as far as clearing the
    // chip.
    int cleared = 0;
    void ClearImage() override { ++cleared; }
};

// Reports what it was given.
class EchoLoader final : public TFileLoaderBase {
public:
    EchoLoader() : TFileLoaderBase("echo.hex") {}
    void LoadInto(TVirtualChip &Chip, std::string &Error) override
    {
        chip = &Chip;
        // The error text doubles as a report: finding it in the caller's string shows that the
        // loader ran and was handed that very string.
        Error = "loaded " + FileName;
    }
    void GetExtensions(std::vector<std::string> &) const override {}
    std::shared_ptr<IFileLoader> CreateLoader() const override
    {
        return std::make_shared<EchoLoader>();
    }
    TVirtualChip *chip = nullptr;
};

TEST(VirtualChip, LoadFileHandsItselfToTheLoader)
{
    BareChip chip;
    EchoLoader loader;
    std::string error;
    chip.LoadFile(&loader, error);
    EXPECT_EQ(loader.chip, &chip);
    EXPECT_EQ(error, "loaded echo.hex");
}

TEST(VirtualChip, LoadFileWithoutALoaderIsAnInternalErrorAndChangesNothing)
{
    BareChip chip;
    // The caption and the counter are the witnesses that a null loader is refused before the chip
    // is touched.
    chip.Caption = "Blank";
    std::string error;
    chip.LoadFile(nullptr, error);
    EXPECT_EQ(error, "Internal error in TVirtualChip.LoadFile");
    EXPECT_EQ(chip.Caption, "Blank");
    EXPECT_EQ(chip.cleared, 0);
}

TEST(VirtualChip, BaseBodiesDropRecordsAndLeaveReadBlocksAlone)
{
    BareChip chip;
    // Called through the base type, as the hooks are virtual and BareChip overrides none of those
    // tested here.
    TVirtualChip &base = chip;
    EXPECT_TRUE(base.AddLoadedRecord(memdata{0x10, "\x01", 5}, nullptr));
    EXPECT_FALSE(base.IsDebugFuseEnabled());
    // Filled beforehand, so a read body that cleared the block or stored its own address would be
    // noticed.
    memdata block{0x20, "\x02\x03", 0};
    base.ReadProgramBlock(0, 16, block);
    base.ReadEepromBlock(0, 16, block);
    base.ReadStackBlock(0, 16, block);
    EXPECT_EQ(block.Address, 0x20u);
    EXPECT_EQ(block.Data, "\x02\x03");
}

TEST(StoredMem, HandsAHookADataBlock)
{
    // Only an address and bytes are given, so the kind checked below has to come from the
    // conversion.
    const StoredMem stored{0xF00000, "\x12\x34"};
    const memdata block = stored.ToMemData();
    EXPECT_EQ(block.Address, 0xF00000u);
    EXPECT_EQ(block.Data, "\x12\x34");
    EXPECT_EQ(block.Kind, kDataBlock);
}

} // namespace
} // namespace qvx
