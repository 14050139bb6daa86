#include "ide/documents/core/compare/filecompare.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <string_view>
#include <utility>

#include "ide/documents/core/compare/diffengine.h"
#include "platform/fileio.h"
#include "platform/textkit.h"

namespace qvx {

namespace {

constexpr std::string_view kNotListing = "Files are not list file";

// Ids of distinct forms in an open-addressed table: one probe array and the forms' views, no
// node per form.
class FormIds {
public:
    explicit FormIds(std::size_t expected)
    {
        std::size_t size = 16;
        while (size < 2 * expected)
            size <<= 1;
        m_slots.assign(size, Slot{});
    }
    // The id of the form; a new form is kept as the view it is given, which must outlive this.
    int idOf(std::string_view form)
    {
        if (2 * (m_forms.size() + 1) > m_slots.size())
            grow();
        const std::size_t hash = std::hash<std::string_view>{}(form);
        Slot &slot = m_slots[probe(form, hash)];
        if (slot.id < 0) {
            slot = {hash, static_cast<int>(m_forms.size())};
            m_forms.push_back(form);
        }
        return slot.id;
    }
    // The id of a form already known, or -1.
    int find(std::string_view form) const
    {
        return m_slots[probe(form, std::hash<std::string_view>{}(form))].id;
    }

private:
    // The hash beside the id spares most comparisons of the texts.
    struct Slot {
        std::size_t hash = 0;
        int id = -1;
    };
    // The slot that holds the form, or the free one where it would go.
    std::size_t probe(std::string_view form, std::size_t hash) const
    {
        const std::size_t mask = m_slots.size() - 1;
        std::size_t at = hash & mask;
        while (m_slots[at].id >= 0 &&
               (m_slots[at].hash != hash || m_forms[static_cast<std::size_t>(m_slots[at].id)] != form))
            at = (at + 1) & mask;
        return at;
    }
    void grow()
    {
        std::vector<Slot> old(m_slots.size() * 2);
        old.swap(m_slots);
        for (const Slot &slot : old) {
            if (slot.id >= 0)
                m_slots[probe(m_forms[static_cast<std::size_t>(slot.id)], slot.hash)] = slot;
        }
    }

    std::vector<Slot> m_slots;
    std::vector<std::string_view> m_forms;
};

bool contains(std::string_view s, std::string_view part)
{
    return s.find(part) != std::string_view::npos;
}

} // namespace

CFileCompare::CFileCompare(std::string file1, std::string file2, std::string resultFile, CompareSettings settings)
    : m_file1(std::move(file1)), m_file2(std::move(file2)), m_resultFile(std::move(resultFile)), m_settings(settings)
{
}

CompareReport CFileCompare::Run()
{
    const auto read = [](const std::string &name, std::string &bytes, std::vector<Line> &lines) {
        lines.clear();
        auto file = readFileBytes(name);
        if (!file)
            return false;
        bytes = std::move(*file);
        lines.reserve(static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n')) + 1);
        forEachLine(bytes, [&](std::string_view text) { lines.push_back({trimControls(text), 0}); });
        return true;
    };
    if (!read(m_file1, m_bytes1, m_lines1))
        return {CompareOutcome::File1Unreadable, m_file1 + ": Error reading the file"};
    if (!read(m_file2, m_bytes2, m_lines2))
        return {CompareOutcome::File2Unreadable, m_file2 + ": Error reading the file"};

    m_listKind = ListingKind::None;
    if (m_settings.ignoresAddresses()) {
        if (!m_lines1.empty() && !m_lines2.empty())
            m_listKind = detectListingKind(m_lines1.front().text, m_lines2.front().text);
        if (m_listKind == ListingKind::None) {
            const CompareReport written = writeResult(std::string(kNotListing) + "\n");
            if (written.outcome != CompareOutcome::Done)
                return written;
            return {CompareOutcome::NotListing, "Error! One of the file is not a compatible list file."};
        }
    }
    normaliseLines();
    return writeResult(resultText());
}

CompareReport CFileCompare::writeResult(const std::string &content) const
{
    if (!writeFileBytes(m_resultFile, content))
        return {CompareOutcome::ResultNotCreatable, m_resultFile + ": Error creating the file"};
    return {};
}

// Lines are matched by id, one per distinct normalised form, so two different forms never match
// (a hash of the text could collide and hide a changed line). MOVLB and MOVLW lines are dropped
// here when asked, so they vanish from the result too.
void CFileCompare::normaliseLines()
{
    // Keys view the file bytes where a line is its own form, else the forms kept here.
    std::deque<std::string> forms;
    FormIds ids(m_lines1.size() + m_lines2.size());
    const bool plain = !m_settings.IgnoreCase && !m_settings.ignoresAddresses() && !m_settings.IgnoreMovlb &&
                       !m_settings.IgnoreMovlw;
    std::string form;
    const auto normalise = [&](std::vector<Line> &lines) {
        std::size_t kept = 0;
        for (const Line &line : lines) {
            if (plain) {
                lines[kept++] = {line.text, ids.idOf(line.text)};
                continue;
            }
            normaliseCompareLine(line.text, m_settings, m_listKind, form);
            if ((m_settings.IgnoreMovlb && contains(form, "MOVLB")) ||
                (m_settings.IgnoreMovlw && contains(form, "MOVLW")))
                continue;
            const int found = ids.find(form);
            const int id = found >= 0 ? found : ids.idOf(forms.emplace_back(form));
            lines[kept++] = {line.text, id};
        }
        lines.resize(kept);
    };
    normalise(m_lines1);
    normalise(m_lines2);
}

// "Comparing ..." and then every line of the comparison in order: common lines (as file 1 has
// them) with two blanks, lines of file 1 only with "D <! ", lines of file 2 only with "I !> ".
std::string CFileCompare::resultText() const
{
    const auto idsOf = [](const std::vector<Line> &lines) {
        std::vector<int> ids;
        ids.reserve(lines.size());
        for (const Line &line : lines)
            ids.push_back(line.id);
        return ids;
    };
    CIntArrayDiff diff(idsOf(m_lines1), idsOf(m_lines2));
    const CEditScript &script = diff.editScript();

    std::string out = "Comparing " + m_file1 + " and " + m_file2 + "\n";
    out.reserve(out.size() + m_bytes1.size() + 5 * m_lines1.size());
    const auto writeLine = [&](std::string_view prefix, std::string_view text) {
        out += prefix;
        out += text;
        out += '\n';
    };
    int written = 0; // lines of file 1 already in the result
    const auto writeCommonUpTo = [&](int last) {
        while (written < last)
            writeLine("  ", m_lines1[static_cast<std::size_t>(written++)].text);
    };
    for (const Edit &edit : script.edits()) {
        if (edit.kind == EditKind::Delete) {
            writeCommonUpTo(edit.indexA - 1);
            writeLine("D <! ", m_lines1[static_cast<std::size_t>(edit.indexA - 1)].text);
            written = edit.indexA;
        } else {
            writeCommonUpTo(edit.indexA);
            writeLine("I !> ", m_lines2[static_cast<std::size_t>(edit.indexB - 1)].text);
        }
    }
    writeCommonUpTo(static_cast<int>(m_lines1.size()));
    return out;
}

CompareReport CompareFiles(const std::string &file1, const std::string &file2, const std::string &resultFile,
                           bool ignoreCase, bool ignoreMovlw, bool ignoreMovlb, bool ramAddresses,
                           bool romAddresses)
{
    CompareSettings settings;
    settings.IgnoreCase = ignoreCase;
    settings.IgnoreMovlw = ignoreMovlw;
    settings.IgnoreMovlb = ignoreMovlb;
    settings.RamAddresses = ramAddresses;
    settings.RomAddresses = romAddresses;
    CFileCompare compare(file1, file2, resultFile, settings);
    return compare.Run();
}

} // namespace qvx
