/*
 * Reads fetch the shared parsed text from the store, look a name up in it and copy the result out,
 * so an IniFile holds nothing but its path. Writes hand editIniText a function that turns the old
 * content into the new bytes. IniBatch queues such changes and plays them in call order inside a
 * single editIniText call when Commit runs. The two list helpers at the end rest on the public
 * reads alone.
 */
#include "platform/inifile.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <system_error>

#include "platform/initext.h"
#include "platform/inistore.h"
#include "platform/ioerror.h"

namespace qvx {

namespace {

// The file need not exist for this. Symbolic links are not resolved, so two routes to one file
// stay two names, and the store caches them apart. On failure the name is kept as given.
std::string absoluteName(const std::string &fileName)
{
    std::error_code failed;
    const std::filesystem::path absolute = std::filesystem::absolute(fileName, failed);
    return failed ? fileName : absolute.string();
}

bool holdsLineBreak(std::string_view text)
{
    return text.find_first_of("\r\n") != std::string_view::npos;
}

// Refuses what could not be read back as written: a line break would add lines (a caller's
// text could then plant keys and sections), and a bad key name would not read as that key.
void checkWritable(const std::string &fileName, std::string_view section, std::string_view key,
                   std::string_view value)
{
    const auto refuse = [&](const std::string &why) {
        throw IoError(fileName, "cannot write [" + std::string(section) + "] " + std::string(key) +
                                    ": " + why);
    };
    if (holdsLineBreak(section) || holdsLineBreak(key))
        refuse("the name holds a line break");
    // Callers pass trimmed names, so front() is the first character a later parse would see. A key
    // "a=b" with the value "c" would come back as key "a" with the value "b=c".
    if (key.empty() || key.front() == ';' || key.front() == '[' ||
        key.find('=') != std::string_view::npos)
        refuse("not a key name");
    if (holdsLineBreak(value))
        refuse("the value holds a line break");
}

} // namespace

std::optional<std::int32_t> parseIniInteger(std::string_view text)
{
    bool negative = false;
    // The sign stands before the base mark: "-$10" is -16, while "$-1" fails because "-" is no
    // digit.
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    if (text.starts_with('$')) {
        base = 16;
        text.remove_prefix(1);
    } else if (text.starts_with("0x") || text.starts_with("0X")) {
        base = 16;
        text.remove_prefix(2);
    }
    // A lone sign or a bare "0x" has nothing left here and is no number.
    if (text.empty())
        return std::nullopt;
    // Hex holds any 32 bits; decimal must fit a signed 32-bit number.
    const std::uint64_t limit = base == 16 ? 0xFFFFFFFFu : (negative ? 0x80000000u : 0x7FFFFFFFu);
    std::uint64_t value = 0;
    for (char c : text) {
        const int digit = hexDigitValue(c);
        // The test against the base turns away hex letters in decimal text, such as "1A".
        if (digit < 0 || digit >= base)
            return std::nullopt;
        value = value * base + digit;
        // Checked after each digit, so value fits 32 bits before the next step and the 64-bit sum
        // cannot overflow, however long the text is.
        if (value > limit)
            return std::nullopt;
    }
    std::uint32_t bits = static_cast<std::uint32_t>(value);
    // Unsigned negation wraps, so no signed overflow can occur: "-2147483648" reaches 0x80000000,
    // which negates to itself and converts to the lowest 32-bit number.
    if (negative)
        bits = 0u - bits;
    return static_cast<std::int32_t>(bits);
}

IniFile::IniFile(const std::string &fileName) : m_fileName(absoluteName(fileName)) {}

std::string IniFile::ReadString(std::string_view section, std::string_view key,
                                std::string_view defaultValue) const
{
    // This pointer must outlive found, whose name and value are views into the text: a write by
    // another thread may drop the store's own reference meanwhile.
    const auto text = readIniText(m_fileName);
    const IniText::Key *found = text->find(section, key);
    return std::string(found ? found->value : defaultValue);
}

std::int32_t IniFile::ReadInteger(std::string_view section, std::string_view key,
                                  std::int32_t defaultValue) const
{
    const auto text = readIniText(m_fileName);
    const IniText::Key *found = text->find(section, key);
    return found ? parseIniInteger(found->value).value_or(defaultValue) : defaultValue;
}

bool IniFile::ReadBool(std::string_view section, std::string_view key, bool defaultValue) const
{
    // The default travels as 1 or 0, so "yes" gives the default, while any number but 0, "-1"
    // included, is true.
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

std::vector<std::string> IniFile::ReadSection(std::string_view section) const
{
    const auto text = readIniText(m_fileName);
    std::vector<std::string> keys;
    if (const IniText::Section *found = text->find(section)) {
        for (std::string_view name : text->keyNames(*found))
            keys.emplace_back(name);
    }
    return keys;
}

std::vector<std::string> IniFile::ReadSections() const
{
    const auto text = readIniText(m_fileName);
    std::vector<std::string> sections;
    for (std::string_view name : text->sectionNames())
        sections.emplace_back(name);
    return sections;
}

std::vector<std::string> IniFile::ReadSectionValues(std::string_view section) const
{
    const auto text = readIniText(m_fileName);
    std::vector<std::string> lines;
    if (const IniText::Section *found = text->find(section)) {
        for (const IniText::Key &key : text->keys(*found)) {
            // find gives the first line of a key, so another address means a duplicate.
            if (text->find(*found, key.name) != &key)
                continue; // a later line of the same key
            std::string line(key.name);
            line.append("=").append(key.value);
            lines.push_back(std::move(line));
        }
    }
    return lines;
}

bool IniFile::SectionExists(std::string_view section) const
{
    return readIniText(m_fileName)->find(section) != nullptr;
}

bool IniFile::ValueExists(std::string_view section, std::string_view key) const
{
    return readIniText(m_fileName)->find(section, key) != nullptr;
}

void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value)
{
    // Trimmed before the check, which then sees the names as a later parse will. The value is
    // stored untrimmed.
    section = trimBlanks(section);
    key = trimBlanks(key);
    checkWritable(m_fileName, section, key, value);
    // The function runs while the store's mutex is held. It must work on the text passed in, since
    // a Read method called there would lock the same mutex again.
    editIniText(m_fileName,
                [&](const IniText &text) { return text.withValue(section, key, value); });
}

void IniFile::WriteInteger(std::string_view section, std::string_view key, std::int32_t value)
{
    WriteString(section, key, std::to_string(value));
}

void IniFile::WriteBool(std::string_view section, std::string_view key, bool value)
{
    WriteString(section, key, value ? "1" : "0");
}

void IniFile::EraseSection(std::string_view section)
{
    section = trimBlanks(section);
    // When no section matches, the bytes come back equal and editIniText skips the write.
    editIniText(m_fileName, [&](const IniText &text) {
        return text.withoutSections(
            [&](std::string_view name) { return equalsIgnoringCase(name, section); });
    });
}

void IniFile::DeleteKey(std::string_view section, std::string_view key)
{
    editIniText(m_fileName, [&](const IniText &text) { return text.withoutKey(section, key); });
}

void IniBatch::ReplaceSection(std::string_view section,
                              std::vector<std::pair<std::string, std::string>> keys)
{
    section = trimBlanks(section);
    // keys is our own copy, so trimming in place does not reach the caller. A refused key throws
    // before push_back and leaves the queue as it was.
    for (auto &[key, value] : keys) {
        key = std::string(trimBlanks(key));
        checkWritable(m_file.FileName(), section, key, value);
    }
    m_changes.push_back({std::string(section), std::move(keys), Change::Kind::Replace});
}

void IniBatch::WriteString(std::string_view section, std::string_view key, std::string_view value)
{
    section = trimBlanks(section);
    key = trimBlanks(key);
    checkWritable(m_file.FileName(), section, key, value);
    m_changes.push_back({std::string(section), {{std::string(key), std::string(value)}},
                         Change::Kind::Set});
}

void IniBatch::EraseSection(std::string_view section)
{
    // This name is only compared with those in the file and never written, so it needs no check.
    m_changes.push_back({std::string(trimBlanks(section)), {}, Change::Kind::Erase});
}

void IniBatch::Commit()
{
    if (m_changes.empty())
        return;
    editIniText(m_file.FileName(), [&](const IniText &original) {
        std::string bytes = original.bytes();
        // Taken before any change, since an earlier erase may leave no line to tell the line end
        // from.
        const std::string lineEnd(original.lineEnd());
        for (const Change &change : m_changes) {
            // Each change works on a fresh parse of the result so far, so it sees those before it:
            // a key set after its section was erased ends up alone there. The text has its own
            // copy of the bytes, so assigning to bytes below does not disturb its views.
            const IniText text(bytes);
            if (change.kind == Change::Kind::Set) {
                bytes = text.withValue(change.section, change.keys.front().first,
                                       change.keys.front().second);
                continue;
            }
            bytes = text.withoutSections(
                [&](std::string_view name) { return equalsIgnoringCase(name, change.section); });
            if (change.kind == Change::Kind::Erase)
                continue;
            // The section goes to the end whole, one line per key.
            if (!bytes.empty() && bytes.back() != '\n' && bytes.back() != '\r')
                bytes += lineEnd;
            bytes += "[" + change.section + "]" + lineEnd;
            // These views point into change.keys, which stays unchanged during the loop. Given A=1
            // and then a=2, only "A=1" is written.
            std::vector<std::string_view> written;
            for (const auto &entry : change.keys) {
                const std::string &key = entry.first;
                const std::string &value = entry.second;
                const auto same = [&](std::string_view seen) { return equalsIgnoringCase(seen, key); };
                if (std::any_of(written.begin(), written.end(), same))
                    continue;
                written.push_back(key);
                bytes += key + "=" + value + lineEnd;
            }
        }
        return bytes;
    });
    // Reached only when the edit went through; after an exception the changes are still queued for
    // another Commit.
    m_changes.clear();
}

std::vector<std::string> NumberedKeys(const IniFile &file, std::string_view section,
                                      std::int32_t count)
{
    std::vector<std::pair<std::int32_t, std::string>> numbered;
    for (const std::string &key : file.ReadSection(section)) {
        const auto number = parseIniInteger(key);
        if (number && *number >= 1 && *number <= count)
            numbered.emplace_back(*number, key);
    }
    // Pairs sort by number, then by spelling in byte order: "9" comes before "10", and "01" before
    // "1", so "01" is the one kept.
    std::sort(numbered.begin(), numbered.end());
    // "1" and "01" are one number: the first spelling counts.
    std::vector<std::string> keys;
    // 0 equals no entry, as numbers below 1 were left out above.
    std::int32_t last = 0;
    for (auto &[number, key] : numbered) {
        if (number != last)
            keys.push_back(std::move(key));
        last = number;
    }
    return keys;
}

std::int32_t ReadListCount(const IniFile &file, std::string_view section, std::string_view key,
                           std::int32_t defaultValue)
{
    // A count key in the same section is itself counted: Count=500 beside two entries gives 3. The
    // default is clamped too, so a missing section gives 0.
    const auto keys = static_cast<std::int32_t>(file.ReadSection(section).size());
    return std::clamp(file.ReadInteger(section, key, defaultValue), 0, keys);
}

} // namespace qvx
