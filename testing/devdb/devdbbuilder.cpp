/*
 * Builds device database images field by field. The device, info and register-name builders write
 * at fixed byte offsets into a RecordBytes record, whose writers refuse anything that would pass
 * its end, and DatabaseBuilder joins the records into one string for writeDatabaseFile. Setters
 * return *this for chaining. Header texts, register lists and register names are appended, so
 * there the order of calls fixes the layout. Bad arguments throw std::invalid_argument, a failed
 * write std::runtime_error.
 */
#include "testing/devdb/devdbbuilder.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace qvx::devdb {

namespace {

// Offsets from the record layout tables.
constexpr std::size_t kHeaderTexts = 60;
constexpr std::size_t kSfrList = 1904;
constexpr std::size_t kSfrListBytes = 999;
constexpr std::size_t kRegisterCount = 60;
constexpr std::size_t kRegisterEntries = 63;

[[noreturn]] void refuse(const std::string &what)
{
    throw std::invalid_argument("device database builder: " + what);
}

// Takes ints so that callers can pass shifted values and negative steps; only the low eight bits
// are kept, so 0x1234 gives 34 and -1 gives FF.
std::string bytesOf(std::initializer_list<int> values)
{
    std::string bytes;
    for (const int value : values)
        bytes.push_back(static_cast<char>(value & 0xFF));
    return bytes;
}

} // namespace

void RecordBytes::check(std::size_t offset, std::size_t count) const
{
    // Compared by subtraction because offset + count could wrap around for a huge count; the first
    // test keeps the subtraction from going below zero.
    if (offset > kRecordSize || count > kRecordSize - offset)
        refuse(std::to_string(count) + " bytes at " + std::to_string(offset) +
               " do not fit in a record");
}

void RecordBytes::byte(std::size_t offset, std::uint8_t value)
{
    check(offset, 1);
    m_bytes[offset] = value;
}

void RecordBytes::word(std::size_t offset, std::uint16_t value)
{
    // Both bytes are checked before either is written, so a refused value leaves the record as it
    // was.
    check(offset, 2);
    m_bytes[offset] = static_cast<std::uint8_t>(value);
    m_bytes[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

void RecordBytes::dword(std::size_t offset, std::uint32_t value)
{
    check(offset, 4);
    for (std::size_t i = 0; i < 4; ++i)
        m_bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

void RecordBytes::text(std::size_t offset, std::size_t maxChars, std::string_view text)
{
    if (text.size() > maxChars)
        refuse("text \"" + std::string(text) + "\" is longer than its field (" +
               std::to_string(maxChars) + " characters)");
    check(offset, maxChars + 1);
    // The field is a length byte plus maxChars bytes, cleared first so that a shorter text leaves
    // nothing of a longer one. ABC in a field of 33 gives 03 41 42 43 and 30 zeros. The length
    // byte limits maxChars to 255.
    std::fill_n(m_bytes.begin() + static_cast<std::ptrdiff_t>(offset), maxChars + 1, 0);
    m_bytes[offset] = static_cast<std::uint8_t>(text.size());
    std::copy(text.begin(), text.end(), m_bytes.begin() + static_cast<std::ptrdiff_t>(offset) + 1);
}

void RecordBytes::raw(std::size_t offset, std::string_view bytes)
{
    check(offset, bytes.size());
    std::copy(bytes.begin(), bytes.end(), m_bytes.begin() + static_cast<std::ptrdiff_t>(offset));
}

HeaderBuilder &HeaderBuilder::text(std::string_view text)
{
    // An empty text would put two NULs in a row and so end the list early.
    if (text.empty() || text.find('\0') != std::string_view::npos)
        refuse("a header text must be a non-empty text without NUL");
    // Room for the text, its NUL and the second NUL that ends the list.
    if (m_end + text.size() + 2 > kRecordSize)
        refuse("header text \"" + std::string(text) + "\" does not fit");
    m_record.raw(m_end, text);
    // No NUL is written: m_end steps over one byte, which must still be zero. A two-character text
    // at 60 puts the next at 63.
    m_end += text.size() + 1;
    m_texts.emplace_back(text);
    return *this;
}

int HeaderBuilder::numberOf(std::string_view text) const
{
    // Numbers count from 1 in the order the texts were added; for a repeated text the first one is
    // found.
    const auto found = std::find(m_texts.begin(), m_texts.end(), text);
    if (found == m_texts.end())
        refuse("no header text \"" + std::string(text) + "\"");
    return static_cast<int>(found - m_texts.begin()) + 1;
}

DeviceBuilder::DeviceBuilder(std::string_view name, std::uint8_t compilerId)
{
    kind('C');
    this->name(name);
    this->compilerId(compilerId);
}

DeviceBuilder &DeviceBuilder::compilerId(std::uint8_t id)
{
    m_record.byte(60, id);
    return *this;
}

DeviceBuilder &DeviceBuilder::dataSheet(std::string_view stem)
{
    m_record.text(64, 33, stem);
    return *this;
}

DeviceBuilder &DeviceBuilder::deviceNumber(std::uint16_t number)
{
    m_record.word(98, number);
    return *this;
}

DeviceBuilder &DeviceBuilder::programWords(std::uint32_t words)
{
    m_record.dword(109, words);
    return *this;
}

DeviceBuilder &DeviceBuilder::eepromUnits(std::uint16_t units)
{
    m_record.word(115, units);
    return *this;
}

DeviceBuilder &DeviceBuilder::configAddress(std::uint16_t address)
{
    m_record.word(117, address);
    return *this;
}

DeviceBuilder &DeviceBuilder::breakpointKind(std::uint8_t kind)
{
    m_record.byte(124, kind);
    return *this;
}

DeviceBuilder &DeviceBuilder::pic18Flag(std::uint8_t flag)
{
    m_record.byte(127, flag);
    return *this;
}

DeviceBuilder &DeviceBuilder::deviceId(std::uint16_t id, std::uint16_t mask)
{
    m_record.word(130, id);
    m_record.word(132, mask);
    return *this;
}

DeviceBuilder &DeviceBuilder::algorithm(std::uint8_t code)
{
    m_record.byte(134, code);
    return *this;
}

DeviceBuilder &DeviceBuilder::infoSelector(std::uint8_t selector)
{
    m_record.byte(135, selector);
    return *this;
}

DeviceBuilder &DeviceBuilder::debuggerReleased(std::uint8_t flag)
{
    m_record.byte(136, flag);
    return *this;
}

DeviceBuilder &DeviceBuilder::specialDebugHeader(std::uint8_t flag)
{
    m_record.byte(137, flag);
    return *this;
}

DeviceBuilder &DeviceBuilder::threeVolt(std::uint8_t flag)
{
    m_record.byte(139, flag);
    return *this;
}

DeviceBuilder &DeviceBuilder::port(char port, std::uint8_t mask)
{
    // A-H at 141-148, J and K at 150 and 151.
    if (port < 'A' || port > 'K' || port == 'I')
        refuse(std::string("no port ") + port);
    m_record.byte(141 + static_cast<std::size_t>(port - 'A'), mask);
    return *this;
}

DeviceBuilder &DeviceBuilder::fuse(int entry, std::uint16_t mask, std::uint16_t value,
                                   std::uint16_t keyword, std::uint8_t word)
{
    if (entry < 1 || entry > 150 || keyword > 0x3FF || word > 0x3F)
        refuse("fuse entry " + std::to_string(entry) + " (keyword " + std::to_string(keyword) +
               ", word " + std::to_string(word) + ") is out of range");
    // Entries count from 1, so they fill 186 to 1085 and end where the interrupt bits begin.
    const std::size_t at = 180 + 6 * static_cast<std::size_t>(entry);
    m_record.word(at, mask);
    m_record.word(at + 2, value);
    m_record.byte(at + 4, static_cast<std::uint8_t>(keyword & 0xFF));
    // The last byte shares the keyword's two high bits with the six-bit word: keyword 0x2A5 and
    // word 3 give A5, then 2 << 6 | 3 = 0x83.
    m_record.byte(at + 5, static_cast<std::uint8_t>((keyword >> 8) << 6 | word));
    return *this;
}

DeviceBuilder &DeviceBuilder::interrupt(int bit)
{
    if (bit < 1 || bit > 127)
        refuse("interrupt bit " + std::to_string(bit));
    const std::size_t at = 1086 + static_cast<std::size_t>(bit / 8);
    // The OR keeps the bits set by earlier calls. Bit 10 is bit 2 of byte 1087.
    m_record.byte(at, static_cast<std::uint8_t>(m_record.at(at) | 1 << (bit % 8)));
    return *this;
}

DeviceBuilder &DeviceBuilder::peripheral(std::size_t offset, std::uint8_t value)
{
    if (offset < 1159 || offset > 1211)
        refuse("offset " + std::to_string(offset) + " is not a peripheral byte");
    m_record.byte(offset, value);
    return *this;
}

DeviceBuilder &DeviceBuilder::oscCal(std::uint8_t address)
{
    // This offset is also within the range peripheral accepts, so the later of the two calls wins.
    m_record.byte(1172, address);
    return *this;
}

DeviceBuilder &DeviceBuilder::beta(std::uint8_t flag)
{
    m_record.byte(1217, flag);
    return *this;
}

DeviceBuilder &DeviceBuilder::idLocation(std::uint32_t address)
{
    m_record.dword(1218, address);
    return *this;
}

DeviceBuilder &DeviceBuilder::dataBreakKind(std::uint8_t kind)
{
    m_record.byte(1226, kind);
    return *this;
}

DeviceBuilder &DeviceBuilder::ramTop24(std::uint16_t address)
{
    m_record.word(1636, address);
    return *this;
}

DeviceBuilder &DeviceBuilder::sfrBytes(std::string_view bytes)
{
    if (m_sfrEnd + bytes.size() > kSfrList + kSfrListBytes)
        refuse("the register list is longer than 999 bytes");
    m_record.raw(m_sfrEnd, bytes);
    m_sfrEnd += bytes.size();
    return *this;
}

DeviceBuilder &DeviceBuilder::sfrRun(std::uint16_t address, std::uint16_t number,
                                     std::uint8_t count)
{
    // The top bit of the first byte marks a run, which leaves seven bits for the count. Three
    // registers from address 0x0F80 and number 0x12 give 83 80 0F 12 00.
    if (count > 0x7F)
        refuse("a run holds at most 127 registers");
    return sfrBytes(bytesOf({0x80 | count, address, address >> 8, number, number >> 8}));
}

DeviceBuilder &
DeviceBuilder::sfrPairs(const std::vector<std::pair<std::uint16_t, std::uint16_t>> &pairs)
{
    if (pairs.empty() || pairs.size() > 0x7F)
        refuse("a stepped group holds 1 to 127 registers");
    // The first register is stored whole, under a count with the top bit clear; each later one
    // takes two bytes, its steps from the one before. The pairs (10, 5) and (12, 4) give 02 0A 00
    // 05 00, then 02 FF.
    const auto [address, number] = pairs.front();
    std::string bytes = bytesOf({static_cast<int>(pairs.size()), address, address >> 8, number,
                                 number >> 8});
    // The steps go down from a first address above 1000, else up.
    const bool downwards = address > 1000;
    for (std::size_t k = 1; k < pairs.size(); ++k) {
        // The 16-bit values are promoted to int, so a step in the wrong direction comes out
        // negative and is refused instead of wrapping. From 3970 down to 3968 the step is 2.
        const int addressStep = downwards ? pairs[k - 1].first - pairs[k].first
                                          : pairs[k].first - pairs[k - 1].first;
        const int numberStep = pairs[k].second - pairs[k - 1].second;
        if (addressStep < 0 || addressStep > 255 || numberStep < -128 || numberStep > 127)
            refuse("register " + std::to_string(k) + " of a stepped group is out of step");
        bytes += bytesOf({addressStep, numberStep});
    }
    return sfrBytes(bytes);
}

DeviceBuilder &DeviceBuilder::ramMap(std::string_view bytes)
{
    if (bytes.size() > 512)
        refuse("the RAM map holds 512 bytes");
    m_record.raw(3584, bytes);
    return *this;
}

InfoBuilder::InfoBuilder(std::uint8_t selector)
{
    kind('I');
    this->selector(selector);
    // Every entry starts with address 0xFFFF and count 0, so one that is not set later does not
    // read as address 0.
    for (int entry = 1; entry <= 47; ++entry)
        ramMapEntry(entry, 0xFFFF, 0, 0);
}

InfoBuilder &InfoBuilder::selector(std::uint8_t selector)
{
    m_record.byte(2814, selector);
    return *this;
}

InfoBuilder &InfoBuilder::execAddress(std::uint32_t address)
{
    m_record.dword(60, address);
    return *this;
}

InfoBuilder &InfoBuilder::execLength(std::uint16_t length)
{
    m_record.word(64, length);
    return *this;
}

InfoBuilder &InfoBuilder::wRegister(std::uint16_t address)
{
    m_record.word(274, address);
    return *this;
}

InfoBuilder &InfoBuilder::ramMapEntry(int entry, std::uint16_t address, std::uint8_t count,
                                      std::uint8_t kind)
{
    if (entry < 1 || entry > 47)
        refuse("RAM map entry " + std::to_string(entry));
    const std::size_t at = 276 + 4 * static_cast<std::size_t>(entry - 1);
    m_record.word(at, address);
    m_record.byte(at + 2, count);
    m_record.byte(at + 3, kind);
    return *this;
}

InfoBuilder &InfoBuilder::execImage(std::string_view bytes)
{
    // The image may run from 766 up to 2813; one byte more would overwrite the selector at 2814.
    if (bytes.size() > 2814 - 766)
        refuse("the debug executive image is too long");
    m_record.raw(766, bytes);
    return *this;
}

InfoBuilder &InfoBuilder::deviceNumber(std::uint16_t number)
{
    m_record.word(98, number);
    return *this;
}

RegisterNamesBuilder::RegisterNamesBuilder(char kind) : m_field(kind == 'W' ? 48 : 32)
{
    if (kind != 'b' && kind != 'W')
        refuse(std::string("register names are records of kind 'b' or 'W', not ") + kind);
    this->kind(kind);
}

std::size_t RegisterNamesBuilder::capacity() const
{
    // An entry is a text field of m_field bytes and a two-byte number, 34 bytes for kind b and 50
    // for W; the division drops a partial entry.
    return (kRecordSize - kRegisterEntries) / (m_field + 2);
}

RegisterNamesBuilder &RegisterNamesBuilder::add(std::string_view name, std::uint16_t number)
{
    if (m_count == capacity())
        refuse("the register-name record is full");
    const std::size_t at = kRegisterEntries + m_count * (m_field + 2);
    // One byte of the field is the length, leaving 31 or 47 characters. A name too long throws
    // before m_count changes, so the count stays right.
    m_record.text(at, m_field - 1, name);
    m_record.word(at + m_field, number);
    ++m_count;
    m_record.byte(kRegisterCount, static_cast<std::uint8_t>(m_count));
    return *this;
}

RegisterNamesBuilder &RegisterNamesBuilder::count(std::uint8_t announced)
{
    // A later add writes m_count here again, so a differing count must be set after the last add.
    m_record.byte(kRegisterCount, announced);
    return *this;
}

DatabaseBuilder &DatabaseBuilder::add(const RecordBytes &record)
{
    m_records.push_back(record);
    return *this;
}

DatabaseBuilder &DatabaseBuilder::trailing(std::string_view bytes)
{
    m_trailing = bytes;
    return *this;
}

std::string DatabaseBuilder::bytes() const
{
    std::string bytes;
    bytes.reserve(m_records.size() * kRecordSize + m_trailing.size());
    // Records follow one another in the order added, with no separator, and the trailing bytes
    // come last.
    for (const RecordBytes &record : m_records)
        bytes += record.view();
    bytes += m_trailing;
    return bytes;
}

void DatabaseBuilder::write(const std::string &fileName) const
{
    writeDatabaseFile(fileName, bytes());
}

void writeDatabaseFile(const std::string &fileName, std::string_view bytes)
{
    // Binary mode keeps a byte 0x0A from becoming two bytes on Windows; trunc discards an existing
    // file's contents.
    std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
    if (out)
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Flushing here brings out errors that buffered writing has not yet met; left to the
    // destructor they would go unnoticed.
    if (!out || !out.flush())
        throw std::runtime_error(fileName + ": cannot write (" + std::strerror(errno) + ")");
}

} // namespace qvx::devdb
