/*
 * Finds and decodes records of a binary device database by walking the file record by record.
 * SetDeviceDatabaseFile must name the file first, since each search opens it anew. The device
 * searches start with readHeader, which takes record 0, refreshes the texts GetHeaderString serves
 * and leaves the file at record 1. Records are read through ReadDeviceRecord, which keeps
 * DeviceRecordNumber in step. File name, header texts and that number are process-wide, so a later
 * search replaces what an earlier one left; the fuse and register list decoders work only on the
 * record they are given.
 */
#include "common/zk_chipr.h"

#include <algorithm>
#include <array>

namespace qvx {

std::uint16_t DeviceRecordNumber = 0;

namespace {

struct CompilerIdEntry {
    const char *name;
    char familyLetter;
};
// The row index is the compiler id, so rows must keep their order. A missing row would still
// compile but leave a null name for CompilerNameToId to compare with.
constexpr std::array<CompilerIdEntry, kCompilerIds> kCompilerTable = {{
    {"ZKA", 'B'},
    {"ZKE", 'M'},
    {"ZKY", 'U'},
    {"ZKI", 'H'},
    {"ZKR", 'S'},
    {"ZKT", 'A'},
    {"ZKO", 'D'},
    {"MEM", 'E'},
}};

constexpr std::size_t kHeaderTextsField = 60;
// Cannot clash with a parsed number, because five digits reach 99999 at most.
constexpr std::uint32_t kNoRecord = ~0u;

struct ReaderState {
    std::string fileName;
    std::vector<std::string> headerTexts; // of the header read last
};

ReaderState &state()
{
    static ReaderState instance;
    return instance;
}

bool isCompilerId(int id) { return id >= 0 && id < kCompilerIds; }

// Id 3 tests mask 8. An id outside 0-7 belongs to no set, not even kAllCompilers, and the range
// check has to come first to keep the shift in compilerBit valid.
bool inSet(const DeviceRecord &record, CompilerSet set)
{
    return isCompilerId(record.compilerId()) && (set & compilerBit(record.compilerId())) != 0;
}

// The field is a length byte followed by the characters, so an empty name gives 0 and not a
// leftover byte. With 0, ForEachDevice still passes the record on while ListDeviceNames leaves it
// out.
std::uint8_t firstNameChar(const DeviceRecord &record)
{
    return record.byteAt(kNameField) == 0 ? 0 : record.byteAt(kNameField + 1);
}

// Texts from offset 60, separated by single NULs and ended by two NULs or the record's end.
std::vector<std::string> parseHeaderTexts(const DeviceRecord &header)
{
    // The record must hold at least 60 bytes, as subspan has no defined result beyond the end.
    const auto bytes = header.bytes().subspan(kHeaderTextsField);
    std::vector<std::string> texts;
    std::size_t start = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != 0)
            continue;
        texts.emplace_back(reinterpret_cast<const char *>(bytes.data() + start), i - start);
        start = i + 1;
        // For the bytes "AB", NUL, "C", NUL, NUL the first NUL stores "AB" and moves start to 3;
        // the second stores "C" and finds another NUL at 5, which ends the list.
        if (start < bytes.size() && bytes[start] == 0)
            return texts;
    }
    // A last text that runs up to the record's end without a NUL still counts. If the final byte
    // was a NUL, start equals the size and nothing is added.
    if (start < bytes.size())
        texts.emplace_back(reinterpret_cast<const char *>(bytes.data() + start),
                           bytes.size() - start);
    return texts;
}

// Reads record 0 into buffer and makes its texts the header list. A file without a whole
// record has no header and no devices.
void readHeader(DeviceDatabaseFile &file, DeviceRecord &buffer)
{
    file.seek(0);
    if (file.atEnd()) {
        // Otherwise GetHeaderString would go on serving the texts of a file read earlier.
        state().headerTexts.clear();
        return;
    }
    ReadDeviceRecord(file, buffer);
    state().headerTexts = parseHeaderTexts(buffer);
}

bool isNumberedName(std::string_view name)
{
    return name.starts_with("##") || name.starts_with("@#");
}

// Characters 3-7 of a numbered name as a decimal record number; none when they are not
// decimal digits.
std::uint32_t numberedRecord(std::string_view name)
{
    // substr throws when the name has fewer than two characters, so isNumberedName must have
    // accepted it. "##00123" gives 123, "##12" gives 12, and "##001234" also gives 123 because
    // characters after the seventh are ignored.
    const std::string_view digits = name.substr(2, 5);
    if (digits.empty())
        return kNoRecord;
    std::uint32_t number = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return kNoRecord;
        number = number * 10 + static_cast<std::uint32_t>(c - '0');
    }
    return number;
}

// Replaces only the length byte and the characters, leaving the rest of the record as it was. The
// name must fit the field.
void setName(DeviceRecord &record, std::string_view name)
{
    auto bytes = record.bytes();
    bytes[kNameField] = static_cast<std::uint8_t>(name.size());
    std::copy(name.begin(), name.end(), bytes.begin() + kNameField + 1);
}

// Number 0 is accepted and gives the header record. For "@#" the kind is tested after the read, so
// buffer and DeviceRecordNumber have changed even when the answer is false.
bool findNumbered(DeviceDatabaseFile &file, std::string_view name, DeviceRecord &buffer)
{
    const std::uint32_t record = numberedRecord(name);
    if (record == kNoRecord || record >= file.recordCount()) {
        setName(buffer, "@EOF");
        return false;
    }
    file.seek(record);
    ReadDeviceRecord(file, buffer);
    return name[0] == '#' || buffer.kind() == kDeviceKind || buffer.kind() == kInfoKind;
}

// Walks from record 0 without readHeader, so the texts behind GetHeaderString stay those of the
// last device search.
RegisterNameTable readRegisterNames(char kind)
{
    DeviceDatabaseFile file(state().fileName);
    RegisterNameTable table;
    DeviceRecord record;
    while (!file.atEnd()) {
        ReadDeviceRecord(file, record);
        if (record.kind() != kind)
            continue;
        const std::size_t count = record.registerNameCount();
        // The count goes on rising once the table is full, so a count above entries.size() tells
        // that names were left out.
        for (std::size_t i = 0; i < count; ++i, ++table.count) {
            if (table.entries.size() < kMaxRegisterNames)
                table.entries.push_back(record.registerName(i));
        }
    }
    return table;
}

} // namespace

std::string CompilerIdToName(int Id, std::string Name)
{
    return isCompilerId(Id) ? kCompilerTable[Id].name : Name;
}

int CompilerNameToId(std::string_view Name)
{
    for (int id = 0; id < kCompilerIds; ++id) {
        if (Name == kCompilerTable[id].name)
            return id;
    }
    // This is also the id of "MEM", so the result alone does not tell a match from a miss.
    return 7;
}

char CompilerFamilyLetter(int Id)
{
    return isCompilerId(Id) ? kCompilerTable[Id].familyLetter : '\0';
}

void SetDeviceDatabaseFile(const std::string &FileName)
{
    state().fileName = FileName;
}

std::string GetDeviceDatabaseFile()
{
    return state().fileName;
}

void ReadDeviceRecord(DeviceDatabaseFile &File, DeviceRecord &Record)
{
    // Taken before the read, which moves the position on. If the read throws, DeviceRecordNumber
    // keeps its old value.
    const RecordNumber number = File.position();
    File.read(Record);
    DeviceRecordNumber = static_cast<std::uint16_t>(number);
}

std::string GetHeaderString(int Number)
{
    const auto &texts = state().headerTexts;
    if (Number < 1 || static_cast<std::size_t>(Number) > texts.size())
        return {};
    return texts[static_cast<std::size_t>(Number) - 1];
}

bool FindDevice(std::string_view Name, DeviceRecord &Buffer)
{
    auto file = DeviceDatabaseFile::openIfPresent(state().fileName);
    if (!file)
        return false;
    // Done before the branch so that the header texts are fresh for numbered names too. Without a
    // file the function has already returned, leaving Buffer and the texts untouched.
    readHeader(*file, Buffer);
    if (isNumberedName(Name))
        return findNumbered(*file, Name, Buffer);
    while (!file->atEnd()) {
        ReadDeviceRecord(*file, Buffer);
        if (Buffer.hasName(Name))
            return true;
    }
    return false;
}

// Drops the record when the search fails, so callers of this form never see the "@EOF" name.
std::optional<DeviceRecord> FindDevice(std::string_view Name)
{
    std::optional<DeviceRecord> record(std::in_place);
    if (!FindDevice(Name, *record))
        record.reset();
    return record;
}

bool ForEachDevice(const std::function<bool(const DeviceRecord &)> &Callback, CompilerSet Set)
{
    auto file = DeviceDatabaseFile::openIfPresent(state().fileName);
    if (!file)
        return true;
    // One record serves the whole walk, so a callback that wants to keep a device must copy it.
    DeviceRecord record;
    readHeader(*file, record);
    while (!file->atEnd()) {
        ReadDeviceRecord(*file, record);
        if (record.kind() != kDeviceKind || !inSet(record, Set) || firstNameChar(record) == '@')
            continue;
        if (!Callback(record))
            return false;
    }
    return true;
}

bool ForEachDevice(DeviceCallback Callback, CompilerSet Set, std::intptr_t Context)
{
    return ForEachDevice([&](const DeviceRecord &record) { return Callback(record, Context); },
                         Set);
}

std::string GetDeviceNameById(DeviceNumber Number)
{
    DeviceDatabaseFile file(state().fileName);
    DeviceRecord record;
    readHeader(file, record);
    while (!file.atEnd()) {
        ReadDeviceRecord(file, record);
        if (record.kind() == kDeviceKind && record.deviceNumber() == Number)
            return record.name();
    }
    return {};
}

int ListDeviceNames(std::vector<std::string> &List, CompilerSet Set, DeviceNumber Number)
{
    List.clear();
    DeviceDatabaseFile file(state().fileName);
    DeviceRecord record;
    readHeader(file, record);
    int answer = 0;
    while (!file.atEnd()) {
        ReadDeviceRecord(file, record);
        // Compared before the push, so the answer is the device's own index if it gets listed. If
        // it is not listed, the answer is the index of the next listed name and may equal the
        // list's size, so check it before indexing.
        if (record.deviceNumber() == Number)
            answer = static_cast<int>(List.size());
        // Names starting with '@', a digit or punctuation below it are not offered.
        if (record.kind() == kDeviceKind && inSet(record, Set) && firstNameChar(record) > '@')
            List.push_back(record.name());
    }
    return answer;
}

std::uint16_t GetFuseMask(const DeviceRecord &Record, int Entry)
{
    return Record.fuseMask(Entry);
}

std::uint16_t GetFuseKeywordIndex(const DeviceRecord &Record, int Entry)
{
    return Record.fuseKeyword(Entry);
}

std::uint8_t GetFuseWordNumber(const DeviceRecord &Record, int Entry)
{
    return Record.fuseWord(Entry);
}

// A run is a header byte, a two-byte address and a two-byte number; header 0 ends the list. Header
// 0x83 with address 32 and number 5 gives (32,5), (33,6), (34,7). Header 3 with address 100,
// number 10 and the step bytes 2, 0xFF, 1, 4 gives (100,10), (102,9), (103,13).
std::vector<SfrPair> DecodeSfrList(const DeviceRecord &Record)
{
    std::vector<SfrPair> pairs;
    const auto add = [&pairs](std::uint16_t address, std::uint16_t number) {
        if (pairs.size() == kMaxSfrPairs)
            pairs.back() = {address, number};
        else
            pairs.push_back({address, number});
    };
    std::size_t at = kSfrListField;
    const std::size_t end = kSfrListField + kSfrListBytes;
    // A run may reach past the 999 bytes; it still ends well inside the record.
    while (at < end && Record.byteAt(at) != 0) {
        const std::uint8_t header = Record.byteAt(at);
        std::uint16_t address = Record.wordAt(at + 1);
        std::uint16_t number = Record.wordAt(at + 3);
        at += 5;
        // Decided once from the run's first address, so the direction holds even if the steps
        // cross 1000.
        const bool downwards = address > 1000;
        if (header >= 0x80) {
            for (int j = 0; j < (header & 0x7F); ++j) {
                const int step = downwards ? -j : j;
                add(static_cast<std::uint16_t>(address + step),
                    static_cast<std::uint16_t>(number + j));
            }
            continue;
        }
        add(address, number);
        // Starts at 1 because the header's count includes the pair just added. The number step is
        // signed, while the address step is a plain size that takes its direction from downwards.
        for (int k = 1; k < header; ++k, at += 2) {
            const std::uint8_t addressStep = Record.byteAt(at);
            const auto numberStep = static_cast<std::int8_t>(Record.byteAt(at + 1));
            address = static_cast<std::uint16_t>(downwards ? address - addressStep
                                                           : address + addressStep);
            number = static_cast<std::uint16_t>(number + numberStep);
            add(address, number);
        }
    }
    return pairs;
}

std::string_view RegisterNameTable::nameOf(std::size_t n) const
{
    // Tested against the stored entries and not count, which can be higher.
    if (n < 1 || n > entries.size())
        return {};
    return entries[n - 1].name;
}

RegisterNameTable ReadRegisterNames()
{
    return readRegisterNames(kRegisterNamesKind);
}

RegisterNameTable ReadWideRegisterNames()
{
    return readRegisterNames(kWideRegisterNamesKind);
}

} // namespace qvx
