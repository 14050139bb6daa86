/*
 * Decodes a peripheral description against a RAM snapshot and formats the result as text columns.
 * DecodePeripherals creates a processor, whose Run strips each line's comment and dispatches on
 * the first character. Register lines copy a RAM byte into a named register, group lines tie bit
 * fields to registers already defined, and value lines add texts to the group m_valueList points
 * at. Group values are worked out when the listing is built, so a register redefined later also
 * changes the groups using it. Unusable register lines are dropped silently, while a bad value
 * index ends the run with an error.
 */
#include "ide/documents/core/periph/periphinterpreter.h"

#include "platform/textkit.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "ide/documents/core/periph/periphsyntax.h"

namespace qvx {

using periph::parseHexField;

namespace {

// Column widths of the listing.
constexpr std::size_t kNameWidth = 10;
constexpr std::size_t kAddressWidth = 5;
constexpr std::size_t kBitPatternWidth = 10;
constexpr std::size_t kValueWidth = 6;
constexpr std::size_t kBitListWidth = 15;
constexpr std::size_t kDecimalWidth = 3;

// Never cuts: a text longer than the width comes back unchanged and pushes the later columns to
// the right.
std::string padded(std::string text, std::size_t width)
{
    if (text.size() < width)
        text.append(width - text.size(), ' ');
    return text;
}

// Two hex digits, three from 100h on.
std::string addressText(std::uint32_t address)
{
    return hexText(address, address >= 0x100 ? 3 : 2);
}

// Eight characters, bit 7 first: "X" for a bit the device lacks, else the bit's value.
std::string bitPattern(const TRegister &reg)
{
    // Mask 0Fh and Value 35h give XXXX0101: the upper four bits are not in the mask, so what RAM
    // holds there is not shown.
    std::string pattern;
    for (int bit = 7; bit >= 0; --bit) {
        if (((reg.Mask >> bit) & 1) == 0)
            pattern += 'X';
        else
            pattern += ((reg.Value >> bit) & 1) ? '1' : '0';
    }
    return pattern;
}

// Reads a group line's parts left to right; every step stops at the first malformed part.
class Cursor {
public:
    explicit Cursor(std::string_view text) : m_text(text) {}

    bool atEnd() const { return m_pos >= m_text.size(); }
    bool peek(char c) const { return !atEnd() && m_text[m_pos] == c; }
    bool take(char c)
    {
        if (!peek(c))
            return false;
        ++m_pos;
        return true;
    }
    // The text up to (not including) the first of stops, or to the end.
    std::string_view upTo(std::string_view stops)
    {
        // With no stop left, the minimum turns npos into the end of the text. The stop itself is
        // not consumed; callers take it next to tell a complete part from a cut-off one.
        const std::size_t end = std::min(m_text.find_first_of(stops, m_pos), m_text.size());
        const std::string_view part = m_text.substr(m_pos, end - m_pos);
        m_pos = end;
        return part;
    }

private:
    std::string_view m_text;
    std::size_t m_pos = 0;
};

// "(NAME)(NAME)...": the complete conditions, in order, up to the first malformed part.
std::vector<std::string_view> readConditions(Cursor &cursor)
{
    std::vector<std::string_view> conditions;
    while (cursor.take('(')) {
        const std::string_view name = cursor.upTo(")");
        if (!cursor.take(')'))
            break; // "(" without ")"
        conditions.push_back(name);
    }
    return conditions;
}

struct BitField {
    std::string registerName;
    std::uint32_t position;
    std::uint32_t width;
};

// "REG.POS" or "REG.POS:WIDTH"; no value when the field is malformed.
std::optional<BitField> readBitField(Cursor &cursor)
{
    BitField field;
    // Stopping at a comma or bracket too keeps a field without a dot from swallowing the next one:
    // in "A,B.1" the name ends at A and the missing dot makes the field malformed.
    field.registerName = std::string(cursor.upTo(".,("));
    if (field.registerName.empty() || !cursor.take('.'))
        return std::nullopt;
    // Position and width are hexadecimal, so "P.A:2" means bits 10 and 11.
    const auto position = parseHexField(cursor.upTo(",(:"));
    if (!position)
        return std::nullopt;
    field.position = *position;
    field.width = 1;
    if (cursor.take(':')) {
        const auto width = parseHexField(cursor.upTo(",("));
        if (!width)
            return std::nullopt;
        field.width = *width;
    }
    return field;
}

} // namespace

// For a masked value of B4h, position 4 and width 2, the shift gives 0Bh and the mask 3 leaves 3.
// A field reaching past bit 31 reads zeros there, because the value is widened to 64 bits first.
std::uint32_t TBits::Value() const
{
    const std::uint64_t masked = Register->MaskedValue();
    return std::uint32_t((masked >> Position) & ((std::uint64_t(1) << Width) - 1));
}

bool TBitGroup::AddBits(const TRegister &reg, unsigned position, unsigned width)
{
    // These limits keep the shifts in both Value methods below 64 and the joined value within 32
    // bits. A width of 0 passes and reads as 0.
    if (position > kMaxBit || width > kMaxBit || m_totalWidth + width > kMaxTotalWidth)
        return false;
    m_bits.emplace_back(reg, position, width);
    m_totalWidth += width;
    return true;
}

void TBitGroup::SetValueText(std::size_t index, std::string text)
{
    if (index >= m_valueTexts.size())
        m_valueTexts.resize(index + 1);
    m_valueTexts[index] = std::move(text);
}

// Each field starts where the previous one ended: a first field of width 2 holding 2 and a second
// of width 1 holding 1 give 2 + (1 << 2) = 6. The order of the fields therefore decides which
// value text is shown.
std::uint32_t TBitGroup::Value() const
{
    std::uint64_t value = 0;
    unsigned shift = 0;
    for (const TBits &bits : m_bits) {
        value |= std::uint64_t(bits.Value()) << shift;
        shift += bits.Width;
    }
    return std::uint32_t(value);
}

std::string TBitGroup::BitListText() const
{
    std::string text;
    for (const TBits &bits : m_bits) {
        if (!text.empty())
            text += ',';
        text += addressText(bits.Register->Address) + '.' + std::to_string(bits.Position);
        if (bits.Width > 1)
            text += '-' + std::to_string(bits.Position + bits.Width - 1);
    }
    return text;
}

std::string TBitGroup::ValueText() const
{
    const std::uint32_t value = Value();
    return value < m_valueTexts.size() ? m_valueTexts[value] : std::string();
}

TRegister *TFileProcessor::FindRegister(const std::string &name) const
{
    for (const auto &reg : m_registers)
        if (reg->Name == name)
            return reg.get();
    return nullptr;
}

TRegister &TFileProcessor::FindOrAddRegister(const std::string &name)
{
    if (TRegister *reg = FindRegister(name))
        return *reg;
    // Bit fields keep plain pointers to registers, so each register has its own allocation and
    // stays in place when the vector grows.
    return *m_registers.emplace_back(std::make_unique<TRegister>(name));
}

bool TFileProcessor::HasRegister(const std::string &name) const
{
    return FindRegister(name) != nullptr;
}

TBitGroup &TFileProcessor::FindOrAddGroup(const std::string &name)
{
    for (const auto &group : m_groups)
        if (group->Name() == name)
            return *group;
    return *m_groups.emplace_back(std::make_unique<TBitGroup>(name));
}

// Symbols match in any letter case, whereas register and group names have to match exactly.
bool TFileProcessor::HasSymbol(std::string_view name) const
{
    return std::any_of(m_symbols.begin(), m_symbols.end(), [&](const std::string &symbol) {
        return equalsIgnoringCase(symbol, name);
    });
}

// ":NAME,ADDRESS,MASK(SYM)...". A line that does not parse, whose conditions fail or whose
// address lies outside the RAM image defines nothing.
void TFileProcessor::RegisterLine(std::string_view line)
{
    // The stripped copy needs a name because the cursor and the conditions are views into it. Run
    // has seen the leading colon, so skipping one character stays in range.
    const std::string text = periph::withoutBlanks(line);
    Cursor cursor(std::string_view(text).substr(1));
    const std::string name(cursor.upTo(","));
    if (!cursor.take(','))
        return;
    const auto address = parseHexField(cursor.upTo(","));
    if (!cursor.take(','))
        return;
    const auto mask = parseHexField(cursor.upTo("("));
    if (!address || !mask || *address >= m_ram.size())
        return;
    // Conditions are tested before the register is touched, so a line that fails them leaves an
    // earlier definition of the same name as it was.
    for (std::string_view condition : readConditions(cursor))
        if (!HasSymbol(condition))
            return;
    TRegister &reg = FindOrAddRegister(name);
    reg.Address = *address;
    reg.Value = m_ram[*address];
    reg.Mask = *mask;
}

// "!NAME,FIELD,FIELD...(SYM)(!SYM)". Opens the group's value list when it is defined.
void TFileProcessor::GroupLine(std::string_view line)
{
    // Closed first, so that value lines after a group that is not defined do not end up in the
    // previous group.
    m_valueList = nullptr;
    const std::string text = periph::withoutBlanks(line);
    Cursor cursor(std::string_view(text).substr(1));
    const std::string name(cursor.upTo(",("));
    std::vector<BitField> fields;
    bool malformed = false;
    while (cursor.take(',')) {
        auto field = readBitField(cursor);
        if (!field) {
            malformed = true;
            break;
        }
        fields.push_back(std::move(*field));
    }
    // After a malformed field the cursor stands in the middle of the line, so the conditions are
    // not read and the group is defined with the fields before it.
    if (!malformed) {
        for (std::string_view condition : readConditions(cursor)) {
            const bool negated = condition.starts_with('!');
            if (HasSymbol(negated ? condition.substr(1) : condition) == negated)
                return;
        }
    }
    TBitGroup &group = FindOrAddGroup(name);
    group.ClearBits();
    // A field whose register is not defined by now is left out and later fields move down into its
    // bits, so register lines have to come before the groups using them.
    for (const BitField &field : fields) {
        if (const TRegister *reg = FindRegister(field.registerName))
            group.AddBits(*reg, field.position, field.width);
    }
    m_valueList = &group;
}

// "INDEX: text" while a value list is open. Indexes outside 0..65535 are ignored.
Result<void> TFileProcessor::ValueLine(std::string_view line, std::size_t lineNumber)
{
    // Run calls this only with a list open and a colon in the line, so neither is checked here.
    // The text after the colon keeps its blanks.
    const std::size_t colon = line.find(':');
    const std::string_view indexText = trimControls(line.substr(0, colon));
    const auto index = periph::parseInteger(indexText);
    if (!index)
        return Error("'" + std::string(indexText) +
                     "' is not a valid integer value (description line " +
                     std::to_string(lineNumber) + ": \"" + std::string(line) + "\")");
    if (*index >= 0 && *index <= TBitGroup::kMaxValueIndex)
        m_valueList->SetValueText(std::size_t(*index), std::string(line.substr(colon + 1)));
    return {};
}

Result<std::vector<std::string>> TFileProcessor::Run(const std::vector<std::string> &lines)
{
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Comments go before anything else, so "//" also cuts a value text short.
        const std::string_view line = periph::withoutComment(lines[i]);
        const std::string_view content = trimControls(line);
        if (content.empty())
            continue; // an open value list stays open
        if (content.front() == ':') {
            m_valueList = nullptr;
            RegisterLine(content);
        } else if (content.front() == '!') {
            GroupLine(content);
        } else if (m_valueList && line.find(':') != std::string_view::npos) {
            auto stored = ValueLine(line, i + 1);
            if (!stored)
                return stored.error();
        } else {
            // Any other text closes the list, and index lines after it are skipped until another
            // group is defined.
            m_valueList = nullptr;
        }
    }
    return Listing();
}

std::vector<std::string> TFileProcessor::Listing() const
{
    std::vector<std::string> output;
    for (const auto &reg : m_registers) {
        output.push_back(padded(reg->Name, kNameWidth) + ' ' +
                         padded(addressText(reg->Address), kAddressWidth) + ' ' +
                         padded(bitPattern(*reg), kBitPatternWidth) + ' ' +
                         padded("0x" + hexText(reg->Value, 2), kValueWidth));
    }
    output.emplace_back();
    output.emplace_back();
    for (const auto &group : m_groups) {
        output.push_back(padded(group->Name(), kNameWidth) + ' ' +
                         padded(group->BitListText(), kBitListWidth) + ' ' +
                         padded(std::to_string(group->Value()), kDecimalWidth) + ' ' +
                         group->ValueText());
    }
    return output;
}

Result<void> DecodePeripherals(std::span<const std::uint8_t> ram,
                               const std::vector<std::string> &symbols,
                               const std::vector<std::string> &descriptionLines,
                               std::vector<std::string> &output)
{
    // The output has to be a different vector from the symbols and the description lines, which
    // are read after this clear.
    output.clear();
    TFileProcessor processor(ram, symbols);
    auto listing = processor.Run(descriptionLines);
    if (!listing)
        return listing.error();
    output = std::move(*listing);
    return {};
}

} // namespace qvx
