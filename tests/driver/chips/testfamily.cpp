/*
 * Maps the hooks of a programmable chip onto target commands with hardly any work between, so that
 * tests exercise the shared program, read and verify logic. Loaded records are split by address
 * into program and EEPROM blocks, and EEPROM addresses are shifted back when they go to a file.
 * Erasing and the begin hooks share one flag that lets the first of them raise the programming
 * voltage and the later ones pass, until PowerDown clears it. Differences found in a verify go
 * both to a list for the test and to the driver's results.
 */
#include "tests/driver/chips/testfamily.h"

#include "driver/commands/qvxcommands.h"
#include "driver/verify/verificationresults.h"

namespace qvx::test {

namespace {

// Own choice: a compiler id no family rule looks at.
constexpr std::uint8_t kNoFamilyRules = 2;
// Byte offsets into the raw device record. The program size takes four bytes from 109, the EEPROM
// size two bytes from 115.
constexpr std::size_t kCompilerIdField = 60;
constexpr std::size_t kProgramWordsField = 109;
constexpr std::size_t kEepromUnitsField = 115;
constexpr std::uint8_t kPic18ProgramOnly = 7;

// Written byte by byte, so neither the offset's alignment nor the host's byte order matters:
// 0x8000 in four bytes becomes 00 80 00 00.
void putLittleEndian(DeviceRecord &record, std::size_t offset, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        record.bytes()[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

} // namespace

DeviceRecord TTestFamily::device(std::uint32_t programWords, std::uint16_t eepromBytes)
{
    DeviceRecord record;
    const std::string name = "TESTCHIP"; // a short string: length byte, then the characters
    record.bytes()[kNameField] = static_cast<std::uint8_t>(name.size());
    std::copy(name.begin(), name.end(), record.bytes().begin() + kNameField + 1);
    record.bytes()[kKindField] = static_cast<std::uint8_t>(kDeviceKind);
    record.bytes()[kCompilerIdField] = kNoFamilyRules;
    putLittleEndian(record, kProgramWordsField, programWords, 4);
    // The record counts EEPROM in units of 16 bytes: 256 bytes are stored as 16. A size that is no
    // multiple of 16 is rounded down.
    putLittleEndian(record, kEepromUnitsField, eepromBytes / 16u, 2);
    return record;
}

bool TTestFamily::AddLoadedRecord(const memdata &Record, const THEXLoader *)
{
    // Only the start address decides, and a record is never split. One at 0xF00010 becomes an
    // EEPROM block at 0x10.
    if (Record.Address >= kTestEepromFileBase)
        EepromBlocks.push_back({Record.Address - kTestEepromFileBase, Record.Data});
    else
        ProgramBlocks.push_back({Record.Address, Record.Data});
    return true;
}

void TTestFamily::programmingMode()
{
    if (m_programming)
        return;
    // Access is set up before the voltage goes on, and the flag is set last, so an exception from
    // either call leaves it false and the next hook tries again.
    SetTargetRomAccess(1, kPic18ProgramOnly);
    ProgrammingVoltageOn(0);
    m_programming = true;
}

void TTestFamily::EraseForDownload(bool EraseFirst)
{
    // The mode is entered even when no erase is asked for, as the writes that follow need it too.
    programmingMode();
    if (EraseFirst)
        EraseTarget(kEraseBulk);
}

void TTestFamily::WriteProgramBlock(const memdata &Block)
{
    WriteTargetRom(Block);
}

void TTestFamily::WriteEepromBlock(const memdata &Block)
{
    WriteTargetEeprom(Block);
}

void TTestFamily::ReadProgramBlock(BlockAddress Address, std::uint32_t Count, memdata &Block)
{
    // The command takes the count as one byte, so Count must not exceed 255: 256 would become 0.
    // The EEPROM and stack reads below have the same limit.
    ReadTargetRom(Address, static_cast<std::uint8_t>(Count), Block);
}

void TTestFamily::ReadEepromBlock(BlockAddress Address, std::uint32_t Count, memdata &Block)
{
    ReadTargetEeprom(Address, static_cast<std::uint8_t>(Count), Block);
}

void TTestFamily::WriteStackBlock(const memdata &Block)
{
    WriteStackCmd(Block);
}

void TTestFamily::ReadStackBlock(BlockAddress Address, std::uint32_t Count, memdata &Block)
{
    ReadStackCmd(Address, static_cast<std::uint8_t>(Count), Block);
}

void TTestFamily::PowerDown()
{
    ProgrammingVoltageOff();
    // Without this the next begin hook would return early and leave the voltage off.
    m_programming = false;
}

void TTestFamily::RecordMismatch(const memdata &Expected, const memdata &Actual,
                                 std::uint8_t Kind)
{
    // Any kind other than EEPROM or configuration is reported as a program byte.
    const std::uint8_t problem = Kind == kMismatchEeprom ? kEepromByteProblem
                                 : Kind == kMismatchConfig ? kConfigByteProblem
                                                           : kProgramByteProblem;
    // Compares only the length both blocks share. Expected 01 02 at 0x40 against actual 01 00
    // gives a single entry: address 0x41, expected 2, actual 0.
    for (std::size_t i = 0; i < Expected.Data.size() && i < Actual.Data.size(); ++i) {
        const auto expected = static_cast<std::uint8_t>(Expected.Data[i]);
        const auto actual = static_cast<std::uint8_t>(Actual.Data[i]);
        if (expected == actual)
            continue;
        const BlockAddress address = Expected.Address + static_cast<BlockAddress>(i);
        mismatches.push_back({address, expected, actual, Kind});
        VerificationResults().AddProblem(address, expected, actual, problem);
    }
}

void TTestFamily::EepromToFileRecord(const memdata &Block, memdata &FileBlock)
{
    FileBlock = Block;
    // The reverse of the shift in AddLoadedRecord: EEPROM address 0x10 is filed at 0xF00010. Block
    // itself stays unchanged.
    FileBlock.Address += kTestEepromFileBase;
}

} // namespace qvx::test
