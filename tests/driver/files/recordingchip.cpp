/*
 * Turns each hook call on the chip model into one line of text and appends it to a log, so that
 * tests can compare the calls and their order as plain strings. The helpers at the top fix the
 * format: addresses as eight hex digits, counts in decimal, flags as words. Three hooks also run
 * an optional handler, after logging their own line, so whatever the handler records follows it.
 * The other hooks only log, and those that must answer return a fixed value.
 */
#include "recordingchip.h"

#include "platform/textkit.h"

namespace qvx::test {

namespace {

std::string hexAddress(BlockAddress address)
{
    std::string text;
    appendHex(text, address, 8);
    return text;
}

std::string flag(bool value)
{
    return value ? "true" : "false";
}

// Address 0x100 with count 64 gives "ReadProgramBlock 00000100 64".
std::string readCall(const char *name, BlockAddress address, std::uint32_t count)
{
    return std::string(name) + " " + hexAddress(address) + " " + std::to_string(count);
}

} // namespace

// A data block at 0x10 with bytes AA BB gives "00000010 AABB"; any other kind adds its number in
// decimal.
std::string describe(const memdata &Block)
{
    std::string text = hexAddress(Block.Address) + " ";
    for (char byte : Block.Data)
        appendHex(text, static_cast<unsigned char>(byte), 2);
    if (Block.Kind != kDataBlock)
        text += " kind " + std::to_string(Block.Kind);
    return text;
}

// The last line ends in a newline too, so expected texts need one there; an empty log gives an
// empty text.
std::string RecordingChip::logText() const
{
    std::string text;
    for (const std::string &line : log)
        text += line + "\n";
    return text;
}

bool RecordingChip::IsDebugFuseEnabled()
{
    record("IsDebugFuseEnabled");
    return false;
}
void RecordingChip::ForceNoDebugFuse() { record("ForceNoDebugFuse"); }
bool RecordingChip::VerifyAfterDownload()
{
    record("VerifyAfterDownload");
    return false;
}
void RecordingChip::BeginConfigWrite() { record("BeginConfigWrite"); }
void RecordingChip::BeginDownload() { record("BeginDownload"); }
void RecordingChip::BeginWrite() { record("BeginWrite"); }
void RecordingChip::EraseForDownload(bool EraseFirst)
{
    record("EraseForDownload " + flag(EraseFirst));
}
void RecordingChip::AfterBeginWrite() { record("AfterBeginWrite"); }

bool RecordingChip::AddLoadedRecord(const memdata &Record, const THEXLoader *Source)
{
    record("AddLoadedRecord " + describe(Record) + (Source ? " reader" : ""));
    // The record is copied, so it outlives the caller's block, but lastSource is only a pointer
    // and is valid no longer than the reader it points to. Both are stored before the handler
    // runs, so they are kept even if it throws.
    added.push_back(Record);
    lastSource = Source;
    // Calling an empty std::function throws, so a test that sets no handler needs this check.
    if (onAdd)
        onAdd(Record, Source);
    return true;
}

void RecordingChip::ClearEeprom() { record("ClearEeprom"); }
void RecordingChip::ClearProgram() { record("ClearProgram"); }
void RecordingChip::ClearImage() { record("ClearImage"); }
void RecordingChip::BeginProgramWrite(BlockAddress Address, bool Erase)
{
    record("BeginProgramWrite " + hexAddress(Address) + " " + flag(Erase));
}
void RecordingChip::BeginRead(BlockAddress Address) { record("BeginRead " + hexAddress(Address)); }
void RecordingChip::BeginProgramModify(BlockAddress Address)
{
    record("BeginProgramModify " + hexAddress(Address));
}
void RecordingChip::WriteProgramBlock(const memdata &Block)
{
    record("WriteProgramBlock " + describe(Block));
}
void RecordingChip::WriteEepromBlock(const memdata &Block)
{
    record("WriteEepromBlock " + describe(Block));
}
// The block parameter has no name because nothing is read: the caller's block stays as it was
// passed. The same holds for the EEPROM and stack reads below.
void RecordingChip::ReadProgramBlock(BlockAddress Address, std::uint32_t Count, memdata &)
{
    record(readCall("ReadProgramBlock", Address, Count));
}
void RecordingChip::ReadEepromBlock(BlockAddress Address, std::uint32_t Count, memdata &)
{
    record(readCall("ReadEepromBlock", Address, Count));
}
void RecordingChip::EndConfigWrite() { record("EndConfigWrite"); }
void RecordingChip::EndEepromWrite() { record("EndEepromWrite"); }
void RecordingChip::EndRead() { record("EndRead"); }
void RecordingChip::EndEepromRead() { record("EndEepromRead"); }
void RecordingChip::BeginEepromWrite(BlockAddress Address, bool Erase)
{
    record("BeginEepromWrite " + hexAddress(Address) + " " + flag(Erase));
}
void RecordingChip::BeginEepromRead(BlockAddress Address)
{
    record("BeginEepromRead " + hexAddress(Address));
}
void RecordingChip::WriteStackBlock(const memdata &Block)
{
    record("WriteStackBlock " + describe(Block));
}
void RecordingChip::ReadStackBlock(BlockAddress Address, std::uint32_t Count, memdata &)
{
    record(readCall("ReadStackBlock", Address, Count));
}
void RecordingChip::PowerDown() { record("PowerDown"); }

void RecordingChip::FinishLoad()
{
    // The caption shows that it was set before FinishLoad ran.
    record("FinishLoad " + Caption);
    if (onFinishLoad)
        onFinishLoad();
}

void RecordingChip::AdjustConfigAddress(memdata &Record)
{
    // The line shows the address before any adjustment. The handler then gets the caller's own
    // record, so its changes reach the caller.
    record("AdjustConfigAddress " + describe(Record));
    if (onAdjust)
        onAdjust(Record);
}

void RecordingChip::AfterConfigWrite() { record("AfterConfigWrite"); }

} // namespace qvx::test
