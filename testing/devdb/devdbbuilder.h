// Builder of device-database files: 4096-byte records written field by field from the layout
// tables, with raw bytes anywhere so that a test can forge any field. Independent of the
// product's reader on purpose: it has its own offsets, so the two check each other.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qvx::devdb {

inline constexpr std::size_t kRecordSize = 4096;

// The bytes of one record. Setters throw std::invalid_argument for a value that does not fit
// its field; raw() writes whatever it is given.
class RecordBytes {
public:
    RecordBytes() { m_bytes.fill(0); }
    void byte(std::size_t offset, std::uint8_t value);
    void word(std::size_t offset, std::uint16_t value); // little-endian
    void dword(std::size_t offset, std::uint32_t value);
    // A length byte and the characters; more than maxChars characters are refused.
    void text(std::size_t offset, std::size_t maxChars, std::string_view text);
    void raw(std::size_t offset, std::string_view bytes);
    std::uint8_t at(std::size_t offset) const { return m_bytes.at(offset); }
    std::string_view view() const
    {
        return {reinterpret_cast<const char *>(m_bytes.data()), m_bytes.size()};
    }

private:
    void check(std::size_t offset, std::size_t count) const;
    std::array<std::uint8_t, kRecordSize> m_bytes;
};

// Fluent setters shared by every kind of record.
template <class Derived>
class RecordBuilder {
public:
    Derived &kind(char kind)
    {
        m_record.byte(59, static_cast<std::uint8_t>(kind));
        return self();
    }
    Derived &name(std::string_view name)
    {
        m_record.text(0, 58, name);
        return self();
    }
    Derived &rawByte(std::size_t offset, std::uint8_t value)
    {
        m_record.byte(offset, value);
        return self();
    }
    Derived &rawWord(std::size_t offset, std::uint16_t value)
    {
        m_record.word(offset, value);
        return self();
    }
    Derived &raw(std::size_t offset, std::string_view bytes)
    {
        m_record.raw(offset, bytes);
        return self();
    }
    const RecordBytes &record() const { return m_record; }

protected:
    RecordBytes m_record;

private:
    Derived &self() { return static_cast<Derived &>(*this); }
};

// Record 0: texts from offset 60, single NULs between them and two NULs at the end.
class HeaderBuilder : public RecordBuilder<HeaderBuilder> {
public:
    HeaderBuilder &text(std::string_view text);
    // The number (from 1) of a text added before; std::invalid_argument when there is none.
    int numberOf(std::string_view text) const;
    int textCount() const { return static_cast<int>(m_texts.size()); }

private:
    std::vector<std::string> m_texts;
    std::size_t m_end = 60;
};

// A device record ('C').
class DeviceBuilder : public RecordBuilder<DeviceBuilder> {
public:
    DeviceBuilder(std::string_view name, std::uint8_t compilerId);
    DeviceBuilder &compilerId(std::uint8_t id);
    DeviceBuilder &dataSheet(std::string_view stem);
    DeviceBuilder &deviceNumber(std::uint16_t number);
    DeviceBuilder &programWords(std::uint32_t words);
    DeviceBuilder &eepromUnits(std::uint16_t units); // units of 16 bytes
    DeviceBuilder &configAddress(std::uint16_t address);
    DeviceBuilder &breakpointKind(std::uint8_t kind);
    DeviceBuilder &pic18Flag(std::uint8_t flag);
    DeviceBuilder &deviceId(std::uint16_t id, std::uint16_t mask);
    DeviceBuilder &algorithm(std::uint8_t code);
    DeviceBuilder &infoSelector(std::uint8_t selector);
    DeviceBuilder &debuggerReleased(std::uint8_t flag);
    DeviceBuilder &specialDebugHeader(std::uint8_t flag);
    DeviceBuilder &threeVolt(std::uint8_t flag);
    DeviceBuilder &port(char port, std::uint8_t mask); // 'A'-'H', 'J', 'K'
    // Fuse entry 1-150: keyword is a 10-bit header text number, word a 6-bit word number.
    DeviceBuilder &fuse(int entry, std::uint16_t mask, std::uint16_t value, std::uint16_t keyword,
                        std::uint8_t word);
    DeviceBuilder &interrupt(int bit); // sets bit 1-127 of the interrupt set
    DeviceBuilder &peripheral(std::size_t offset, std::uint8_t value); // 1159-1211
    DeviceBuilder &oscCal(std::uint8_t address);
    DeviceBuilder &beta(std::uint8_t flag);
    DeviceBuilder &idLocation(std::uint32_t address);
    DeviceBuilder &dataBreakKind(std::uint8_t kind);
    DeviceBuilder &ramTop24(std::uint16_t address);
    // The register list at 1904, appended in calls' order. sfrPairs codes (address, name
    // number) pairs as one register and steps; sfrRun codes count registers from a base.
    DeviceBuilder &sfrPairs(const std::vector<std::pair<std::uint16_t, std::uint16_t>> &pairs);
    DeviceBuilder &sfrRun(std::uint16_t address, std::uint16_t number, std::uint8_t count);
    DeviceBuilder &sfrBytes(std::string_view bytes);
    DeviceBuilder &ramMap(std::string_view bytes); // at most 512

private:
    std::size_t m_sfrEnd = 1904;
};

// A programming-information record ('I').
class InfoBuilder : public RecordBuilder<InfoBuilder> {
public:
    explicit InfoBuilder(std::uint8_t selector);
    InfoBuilder &selector(std::uint8_t selector);
    InfoBuilder &execAddress(std::uint32_t address);
    InfoBuilder &execLength(std::uint16_t length);
    InfoBuilder &wRegister(std::uint16_t address);
    // RAM map entry 1-47.
    InfoBuilder &ramMapEntry(int entry, std::uint16_t address, std::uint8_t count,
                             std::uint8_t kind);
    InfoBuilder &execImage(std::string_view bytes); // from 766, at most 2048
    InfoBuilder &deviceNumber(std::uint16_t number); // bytes 98-99, which the reader also looks at
};

// A register-name record: 'b' with 32-byte name fields or 'W' with 48-byte ones.
class RegisterNamesBuilder : public RecordBuilder<RegisterNamesBuilder> {
public:
    explicit RegisterNamesBuilder(char kind = 'b');
    RegisterNamesBuilder &add(std::string_view name, std::uint16_t number);
    // Overwrites the entry count at byte 60 (add keeps it right).
    RegisterNamesBuilder &count(std::uint8_t announced);
    std::size_t capacity() const;
    std::size_t size() const { return m_count; }

private:
    std::size_t m_field;
    std::size_t m_count = 0;
};

// A whole file: records in order, then optional trailing bytes.
class DatabaseBuilder {
public:
    template <class Builder>
    DatabaseBuilder &add(const RecordBuilder<Builder> &builder)
    {
        return add(builder.record());
    }
    DatabaseBuilder &add(const RecordBytes &record);
    DatabaseBuilder &trailing(std::string_view bytes); // e.g. a partial record
    std::size_t recordCount() const { return m_records.size(); }
    std::string bytes() const;
    // Writes the file; std::runtime_error when it cannot.
    void write(const std::string &fileName) const;

private:
    std::vector<RecordBytes> m_records;
    std::string m_trailing;
};

// Writes bytes to a file; std::runtime_error naming the file when it cannot.
void writeDatabaseFile(const std::string &fileName, std::string_view bytes);

} // namespace qvx::devdb
