// Model selection: detected ids and forced names give the model class of their record's
// algorithm code, the same chip keeps its model, the driver's modes reach every model, and
// the unit kinds give their firmware models. Over the link and the simulated unit, since a
// break mode reaches the target.
#include "driver/chips/getpic.h"

#include <vector>

#include <gtest/gtest.h>

#include "common/zk_chipr.h"
#include "driver/chips/fdspic.h"
#include "driver/chips/fmcicd.h"
#include "driver/chips/fpic16.h"
#include "driver/chips/fpic18.h"
#include "driver/chips/fqvxicd.h"
#include "driver/files/fileloaders.h"
#include "driver/runtime/icdexceptions.h"
#include "testing/devdb/standarddb.h"
#include "testing/hexgen/hexgen.h"
#include "tests/driver/support/linksim.h"
#include "tests/driver/support/standarddb.h"
#include "tests/support/scratch.h"

namespace qvx {
namespace {

using hexgen::ProgramWord;
using hexgen::WordLayout;
using sim::Memory;

// The searches by device id look only at records of the families in this set. Compiler bit 3 alone
// does not find the PIC16F877A.
constexpr CompilerSet kPicFamilies = compilerBit(1) | compilerBit(3) | compilerBit(6);
constexpr std::uint16_t kPic16f877aId = 0x0E20;   // what the simulated part reports
constexpr std::uint16_t kPic24fj128ga010Id = 0x0418;

// The database is put in place in the constructor body, before a test can ask for a model. The
// scratch directory is declared ahead of the models, so it is destroyed after them.
class ModelSelection : public test::LinkOverSim {
protected:
    ModelSelection()
    {
        test::useStandardDatabase(scratch);
        sim.setPacketSize(unit, 64);
    }
    test::ScratchDir scratch;
    TGetPic models;
};

TEST(ModelClasses, EveryAlgorithmCodeHasItsClass)
{
    std::vector<int> pic16;
    std::vector<int> pic18;
    std::vector<int> dspic;
    // The counter is an int because a std::uint8_t would wrap from 255 to 0 and the loop would not
    // end. Codes are visited in rising order, so the lists compare without sorting. Together they
    // hold 1 to 40 once each, which leaves 0 and 41 to 255 without a class.
    for (int code = 0; code <= 255; ++code) {
        switch (ModelClassFor(static_cast<std::uint8_t>(code))) {
        case ModelClass::Pic16: pic16.push_back(code); break;
        case ModelClass::Pic18: pic18.push_back(code); break;
        case ModelClass::Dspic: dspic.push_back(code); break;
        case ModelClass::None: break;
        }
    }
    EXPECT_EQ(pic16, (std::vector<int>{1,  2,  6,  7,  8,  9,  10, 11, 12, 13, 16, 18, 19,
                                       21, 24, 25, 26, 27, 28, 29, 32, 34, 35, 37, 38}));
    EXPECT_EQ(pic18, (std::vector<int>{3, 4, 5, 14, 15, 17, 22, 23, 30, 31, 33, 36}));
    EXPECT_EQ(dspic, (std::vector<int>{20, 39, 40}));
}

TEST_F(ModelSelection, ADetectedIdGivesItsModelWithRamMapAndTheSameChipKeepsIt)
{
    // Set while there is no model yet, so finding it on the chip later shows that the keeper
    // stores the mode and passes it on.
    models.SetEraseMode(1);
    // The low bits of an id carry the revision: 0x0E25 must find the same record as 0x0E20.
    TFPIC *first = models.ChipFromDeviceId(kPic16f877aId | 0x5, kPicFamilies); // revision 5
    // Asserted on the pointer first, because the reference cast that follows would throw
    // std::bad_cast on a model of another class.
    ASSERT_NE(dynamic_cast<TFPIC16 *>(first), nullptr);
    auto &chip = dynamic_cast<TFPIC16 &>(*first);
    EXPECT_EQ(chip.ChipName(), "PIC16F877A");
    EXPECT_EQ(models.FoundDevice().name(), "PIC16F877A");
    EXPECT_TRUE(chip.DebugInfoValid);
    EXPECT_EQ(chip.DebugInfo.infoRecordSelector(), 1);
    EXPECT_FALSE(chip.Aliases.Aliases().empty()) << "the RAM map was built";
    EXPECT_FALSE(chip.ThreeByteWords);
    EXPECT_EQ(chip.EraseMode, 1);
    // The breakpoint serves as a marker: it would be lost if the next detection built a new model
    // or cleared the old one.
    ASSERT_TRUE(chip.AddBreakpoint(0x20, 0, 0));

    // Modes changed on the model go back to the driver's on the next detection.
    chip.EraseMode = 0;
    chip.BurnFlags = kBurnProgram;
    EXPECT_EQ(models.ChipFromDeviceId(kPic16f877aId, kPicFamilies), first);
    EXPECT_EQ(chip.EraseMode, 1);
    // No burn mode was set in this test, so all three flags are the keeper's own starting value,
    // put back over the kBurnProgram written above.
    EXPECT_EQ(chip.BurnFlags, kBurnProgram | kBurnEeprom | kBurnConfig);
    EXPECT_EQ(chip.Breakpoints.Count(), 1) << "breakpoints survive the detection";

    // An id that matches no record leaves the current model.
    EXPECT_EQ(models.ChipFromDeviceId(0x3FF0, kPicFamilies), nullptr);
    EXPECT_EQ(models.CurrentChip(), first);
    // The family set limits the search.
    EXPECT_EQ(models.ChipFromDeviceId(kPic16f877aId, compilerBit(3)), nullptr);
    EXPECT_EQ(models.CurrentChip(), first);
}

TEST_F(ModelSelection, ModesReachTheCurrentModelAndTheNextOne)
{
    // Modes are set twice, before the model exists and while it is held, as they reach it by two
    // routes: applied to a new model, or passed to the current one at once.
    models.SetProgramMode(0);
    models.SetBurnMode(kBurnProgram | kBurnConfig);
    TFPIC *chip = models.ChipFromName("PIC18F4520");
    ASSERT_NE(dynamic_cast<TFPIC18 *>(chip), nullptr);
    EXPECT_EQ(chip->ProgramMode, 0);
    EXPECT_EQ(chip->BurnFlags, kBurnProgram | kBurnConfig);
    models.SetEraseMode(1);
    models.SetProgramMode(1);
    models.SetBurnMode(kBurnEeprom);
    EXPECT_EQ(chip->EraseMode, 1);
    EXPECT_EQ(chip->ProgramMode, 1);
    EXPECT_EQ(chip->BurnFlags, kBurnEeprom);
    models.SetBreakMode(kSoftwareBreaks);
    // BreakMode belongs to TDebugCapable, which is reached from the TFPIC pointer by a dynamic
    // cast. The reference form throws if a model does not have that base.
    EXPECT_EQ(dynamic_cast<TDebugCapable &>(*chip).BreakMode, kSoftwareBreaks);

    // A 24-bit part cannot break in software: it is still detected, in hardware mode.
    TFPIC *wide = models.ChipFromName("DSPIC30F4013");
    // The software mode set above is still the requested one when this part is selected. Selection
    // falls back to hardware without an error, while asking for software breaks outright on the
    // held part throws.
    ASSERT_NE(dynamic_cast<Tfdspic *>(wide), nullptr);
    EXPECT_EQ(dynamic_cast<TDebugCapable &>(*wide).BreakMode, kHardwareBreaks);
    EXPECT_THROW(models.SetBreakMode(kSoftwareBreaks), EICDException);
}

TEST_F(ModelSelection, NewPic18ModelsWriteTheirBreakRegistersThroughTheKeepersRoutine)
{
    std::vector<std::pair<BlockAddress, std::string>> writes;
    // Set before the model is created, since the test concerns what new models receive. It records
    // the block and refuses it, so a result of false can be traced back to the routine.
    models.RamWriteRoutine = [&](const memdata &Block, std::string &Error) {
        writes.emplace_back(Block.Address, Block.Data);
        Error = "refused";
        return false;
    };
    auto *chip = dynamic_cast<TFPIC18 *>(models.ChipFromName("PIC18F4520"));
    ASSERT_NE(chip, nullptr);
    EXPECT_FALSE(chip->AddRamBreakpoint(0x020, 4, 0x55, 1, 0)) << "the routine's result";
    ASSERT_EQ(writes.size(), 1u);
    // The length is given so that the comparison covers exactly two bytes.
    EXPECT_EQ(writes[0].second, std::string("\x20\xE0", 2));
    // Read at the very address the routine was handed: two zero bytes there show that the refused
    // block was not also sent by the usual command.
    EXPECT_EQ(sim.memory(unit, Memory::Ram, writes[0].first, 2), std::string(2, '\0'))
        << "nothing reached the unit past the routine";
}

TEST_F(ModelSelection, ForcedNamesGiveTheClassOfTheirCodeAndOnlyThe24BitClassHasWideWords)
{
    const struct {
        const char *name;
        bool pic16;
        bool dspic;
    } rows[] = {{"TESTALG38", true, false},      // code 38
                {"PIC24FJ64GA002", false, true},  // code 39
                {"PIC24FJ128GA010", false, true}, // code 40
                {"DSPIC30F4013", false, true},    // code 20
                {"PIC16F877A", true, false}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        TFPIC *chip = models.ChipFromName(row.name);
        ASSERT_NE(chip, nullptr);
        EXPECT_EQ(chip->ChipName(), row.name);
        // Comparing the cast's outcome with the flag checks both directions: a model must be of
        // the expected class and must not be of the other. The dspic flag also gives the expected
        // ThreeByteWords.
        EXPECT_EQ(dynamic_cast<TFPIC16 *>(chip) != nullptr, row.pic16);
        EXPECT_EQ(dynamic_cast<Tfdspic *>(chip) != nullptr, row.dspic);
        EXPECT_EQ(chip->ThreeByteWords, row.dspic);
        EXPECT_EQ(models.CurrentChip(), chip);
    }
}

TEST_F(ModelSelection, ARecordWithoutAClassOrAnUnknownNameLeavesNoModel)
{
    for (const char *name : {"TESTPART2", "NOSUCHPART"}) { // algorithm code 0; absent
        SCOPED_TRACE(name);
        // A model is selected again in each round, so the null current chip at the end shows that
        // the failed search dropped it and not that none was ever held.
        ASSERT_NE(models.ChipFromName("PIC16F877A"), nullptr);
        EXPECT_EQ(models.ChipFromName(name), nullptr);
        EXPECT_EQ(models.CurrentChip(), nullptr);
    }
}

TEST_F(ModelSelection, APic24IdGivesA24BitModelThatProgramsAFileCorrectly)
{
    // The simulated part has to be switched to 24-bit words and this id before the model programs
    // it.
    sim.setWideTarget(unit, kPic24fj128ga010Id);
    models.SetProgramMode(0); // the 24-bit family programs in mode 0 only
    TFPIC *chip = models.ChipFromDeviceId(kPic24fj128ga010Id, kPicFamilies);
    ASSERT_NE(dynamic_cast<Tfdspic *>(chip), nullptr);
    EXPECT_EQ(chip->ChipName(), "PIC24FJ128GA010");
    EXPECT_TRUE(chip->ThreeByteWords);

    std::vector<ProgramWord> words;
    std::string expected;
    for (std::uint32_t i = 0; i < 24; ++i) {
        // The three bytes of a word vary from one word to the next, so a swapped or shifted byte
        // shows. Word 1 is 0x050305, and the last, word 23, is 0x1B4573, still within 24 bits.
        const std::uint32_t word = 0x040000 + i * 0x010305;
        words.push_back({i, word});
        // Low byte first, three bytes per word: 24 words make 72 expected bytes.
        expected += {static_cast<char>(word & 0xFF), static_cast<char>(word >> 8 & 0xFF),
                     static_cast<char>(word >> 16 & 0xFF)};
    }
    const std::string path = (scratch.path() / "p24.hex").string();
    ASSERT_TRUE(hexgen::writeIntelHex(path, WordLayout::Bits24, words).ok());
    std::string error;
    THexFileLoader(path).LoadInto(*chip, error);
    ASSERT_EQ(error, "");
    chip->Program(nullptr, false, false, true);
    EXPECT_EQ(sim.memory(unit, Memory::Program, 0, expected.size()), expected)
        << "three bytes per word, no padding byte in program memory";
}

TEST_F(ModelSelection, UnitKindsGiveTheirFirmwareModels)
{
    TFPIC *mc = models.GetIcdModel(0);
    ASSERT_NE(dynamic_cast<TFMCICD *>(mc), nullptr);
    EXPECT_EQ(models.GetIcdModel(0), mc) << "the held model of the same kind stays";
    for (const std::uint8_t kind : {1, 2, 4, 5}) {
        SCOPED_TRACE(static_cast<int>(kind));
        TFPIC *firmware = models.GetIcdModel(kind);
        ASSERT_NE(dynamic_cast<TFQVXICD *>(firmware), nullptr);
        // The flag is changed on the held model and the same kind requested again: the change must
        // not carry over. The old pointer is not used after that request, as nothing here requires
        // the same object to come back.
        firmware->ThreeByteWords = true;
        EXPECT_FALSE(models.GetIcdModel(kind)->ThreeByteWords);
    }
    for (const std::uint8_t kind : {3, 6, 255})
        EXPECT_EQ(models.GetIcdModel(kind), nullptr);
}

TEST_F(ModelSelection, TheDriverKeepsOneKeeperAndFreesItsModelsWhenItStops)
{
    // Goes through the driver's own keeper and not the fixture's models member, because stopping
    // the driver concerns only the former.
    TFPIC *chip = GetPic().ChipFromName("PIC16F877A");
    ASSERT_NE(chip, nullptr);
    EXPECT_EQ(GetPic().CurrentChip(), chip);
    driver.stop();
    // Only the keeper is asked after the stop. The chip pointer must not be used any more, since
    // the model behind it is gone.
    EXPECT_EQ(driver.Models().CurrentChip(), nullptr);
}

} // namespace
} // namespace qvx
