/*
 * Compares writes to the simulated target with an expected image and counts the bytes that do not
 * fit. While no image is armed, the two write methods return at once. A write first goes through
 * conditionsWrong(), which books it whole as unexpected if the wrong things were selected;
 * otherwise its bytes go one by one to check(), which counts them as differing or misplaced, so no
 * byte is counted twice. Counters and findings outlast disarm() and are reset by the next arm().
 */
#include "testing/unit/simwriteaudit.h"

#include <cstdio>

namespace qvx::sim {

namespace {

// Limits the texts alone; the counters go on past it.
constexpr std::size_t kMaxFindings = 64;

std::string hexOf(std::uint32_t value, int digits)
{
    char text[16];
    std::snprintf(text, sizeof text, "%0*X", digits, static_cast<unsigned>(value));
    return text;
}

// The file address of data byte index of a program write.
std::uint32_t fileAddress(std::uint32_t address, std::size_t index, ProgramForm form)
{
    const auto i = static_cast<std::uint32_t>(index);
    switch (form) {
    // Word 0x2007 starts at file byte 0x400E.
    case ProgramForm::Words:
        return 2 * address + i;
    // The fourth file byte of a cell has no data byte and is skipped: address 0x100 with index 4
    // gives 0x200 + 4 + 1 = 0x205.
    case ProgramForm::WideCells:
        // Own choice, as the command set does: an odd address means the cell below it.
        return 2 * (address & ~1u) + 4 * (i / 3) + i % 3;
    case ProgramForm::Bytes:
        break;
    }
    return address + i;
}

} // namespace

void SimWriteAudit::arm(WriteAuditImage image)
{
    // check() takes the key modulo the length of this string, so it must not be empty.
    if (image.programBlank.empty())
        image.programBlank = "\xFF";
    m_image = std::move(image);
    m_differing = m_misplaced = m_unexpected = m_writes = 0;
    m_findings.clear();
}

void SimWriteAudit::finding(std::string text)
{
    if (m_findings.size() < kMaxFindings)
        m_findings.push_back(std::move(text));
}

bool SimWriteAudit::conditionsWrong(const WriteConditions &conditions, const char *memory,
                                    std::uint32_t address, std::size_t count)
{
    if (conditions.throughExecutive)
        return false;
    // The order of the tests matters: the first one rules out an empty algorithm before the second
    // dereferences it. The first reason found is the one reported.
    std::string why;
    if (!conditions.voltageOn || !conditions.algorithm)
        why = "no programming voltage or algorithm selected";
    else if (m_image->algorithm != 0 && *conditions.algorithm != m_image->algorithm)
        why = "algorithm " + hexOf(*conditions.algorithm, 2) + ", expected " +
              hexOf(m_image->algorithm, 2);
    else if (m_image->voltage != 0 && conditions.voltage != m_image->voltage)
        why = "voltage " + hexOf(conditions.voltage.value_or(0), 2) + ", expected " +
              hexOf(m_image->voltage, 2);
    if (why.empty())
        return false;
    // Counts bytes, not writes, so that it can be added to the other two counters in wrongBytes().
    m_unexpected += static_cast<int>(count);
    finding(std::string(memory) + " write at " + hexOf(address, 6) + " of " +
            std::to_string(count) + " bytes: " + why);
    return true;
}

void SimWriteAudit::check(const char *memory, const std::map<std::uint32_t, std::uint8_t> &image,
                          std::uint32_t key, std::uint8_t value, bool blankAllowed)
{
    const auto found = image.find(key);
    if (found != image.end()) {
        if (found->second != value) {
            ++m_differing;
            finding(std::string(memory) + " " + hexOf(key, 6) + ": wrote " + hexOf(value, 2) +
                    ", image " + hexOf(found->second, 2));
        }
        return;
    }
    // The erased value changes nothing where nothing was to be written.
    const std::string &blank = m_image->programBlank;
    // With a blank of FF 3F, key 0x401 is odd and so 0x3F passes there as well as 0xFF. EEPROM
    // writes do not allow the blank pattern, which leaves them 0xFF.
    if (value == 0xFF ||
        (blankAllowed && value == static_cast<std::uint8_t>(blank[key % blank.size()])))
        return;
    ++m_misplaced;
    finding(std::string(memory) + " " + hexOf(key, 6) + ": wrote " + hexOf(value, 2) +
            " outside the image");
}

void SimWriteAudit::programWrite(std::uint32_t address, std::string_view data, ProgramForm form,
                                 const WriteConditions &conditions)
{
    if (!m_image)
        return;
    // Counted before the conditions are tested, so writes() includes the rejected ones.
    ++m_writes;
    if (conditionsWrong(conditions, "program", address, data.size()))
        return;
    for (std::size_t i = 0; i < data.size(); ++i)
        check("program", m_image->program, fileAddress(address, i, form),
              static_cast<std::uint8_t>(data[i]), true);
}

void SimWriteAudit::eepromWrite(std::uint32_t address, std::string_view data,
                                const WriteConditions &conditions)
{
    if (!m_image)
        return;
    ++m_writes;
    if (conditionsWrong(conditions, "EEPROM", address, data.size()))
        return;
    // The offset is cut to 16 bits, so a write at 0xF00000 is looked up at offset 0.
    for (std::size_t i = 0; i < data.size(); ++i)
        check("EEPROM", m_image->eeprom, (address + static_cast<std::uint32_t>(i)) & 0xFFFF,
              static_cast<std::uint8_t>(data[i]), false);
}

} // namespace qvx::sim
