/*
 * Reads one Intel HEX record by moving a cursor over pairs of digits. The cursor is the record's
 * own end field: ReadHexRecord creates the record, and FieldReader writes the position and any
 * fault straight into it. The count, address and type come first, then the data, then the checksum
 * if the policy wants it. The first fault ends the read, and the partly filled record is returned.
 */
#include "common/hexrecord.h"

#include "platform/textkit.h"

namespace qvx {

namespace {

constexpr std::size_t kWordGroup = 4; // file bytes of one 24-bit word

class FieldReader {
public:
    // The reader keeps a reference to record, so the record must outlive it.
    FieldReader(std::string_view text, std::size_t at, HexRecord &record)
        : m_text(text), m_record(record)
    {
        m_record.end = at;
    }

    // Two hex digits; false, with the record's fault set, when they are not there.
    bool byte(std::uint8_t &value)
    {
        int read = 0;
        for (std::size_t at = m_record.end; at < m_record.end + 2; ++at) {
            if (at >= m_text.size())
                return fail(HexRecordFault::TextEnds);
            const int digit = hexDigitValue(m_text[at]);
            if (digit < 0)
                return fail(HexRecordFault::NotHexDigit);
            read = read << 4 | digit;
        }
        // The cursor moves only once both digits are good, so after a failed field end still
        // points at that field's first digit.
        m_record.end += 2;
        value = static_cast<std::uint8_t>(read);
        return true;
    }

    bool fail(HexRecordFault fault)
    {
        m_record.fault = fault;
        return false;
    }

private:
    std::string_view m_text;
    HexRecord &m_record;
};

} // namespace

HexRecord ReadHexRecord(std::string_view text, std::size_t at, HexRecordPolicy policy)
{
    HexRecord record;
    FieldReader fields(text, at, record);
    std::uint8_t high = 0, low = 0;
    if (!fields.byte(record.count) || !fields.byte(high) || !fields.byte(low) ||
        !fields.byte(record.type))
        return record;
    record.address = static_cast<std::uint16_t>(high << 8 | low);
    record.header = true;

    const bool words = policy.threeByteWords && record.type == kHexDataRecord;
    if (words && record.count % kWordGroup != 0) {
        fields.fail(HexRecordFault::PartialWords);
        return record;
    }
    record.data.reserve(record.count);
    for (std::size_t i = 0; i < record.count; ++i) {
        std::uint8_t byte = 0;
        if (!fields.byte(byte))
            return record;
        // The fourth byte must still be two hex digits, but it is dropped: with a count of 8, the
        // bytes at i = 3 and i = 7 go and data holds 6, while count stays 8.
        if (!words || i % kWordGroup != kWordGroup - 1)
            record.data.push_back(byte);
    }
    if (policy.checksum == HexChecksum::Skipped || !fields.byte(record.checksum))
        return record;
    if (policy.checksum == HexChecksum::Tested &&
        record.checksum !=
            HexRecordChecksum(record.count, record.address, record.type, record.data))
        fields.fail(HexRecordFault::BadChecksum);
    return record;
}

std::uint8_t HexRecordChecksum(std::uint8_t count, std::uint16_t address, std::uint8_t type,
                               std::span<const std::uint8_t> data)
{
    unsigned sum = count + (address >> 8) + (address & 0xFF) + type;
    for (const std::uint8_t byte : data)
        sum += byte;
    // The cast turns 0x100 into 0 when the sum's low byte is 0. An end-of-file record (count 0,
    // address 0, type 1) sums to 1 and gives 0xFF.
    return static_cast<std::uint8_t>(0x100 - (sum & 0xFF));
}

} // namespace qvx
