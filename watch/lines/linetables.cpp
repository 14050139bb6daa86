/*
 * Translates between source lines, list lines and code addresses. build sorts the source records,
 * notes each file's run of them, and makes two address-sorted mark tables, one leading to source
 * records and one to list lines. findLine then picks one of three searches by kind; each starts
 * from the fields the caller filled in and completes the rest. Marks hold positions in
 * m_sourceLines, so those records must not be reordered without rebuilding the marks.
 */
#include "watch/lines/linetables.h"

#include <algorithm>

#include "common/abi/qvxwatch.h"

namespace qvx::watch {

void LineTables::clear()
{
    m_sourceLines.clear();
    m_files.clear();
    m_listIndex.clear();
    m_lastFileName = 0;
    m_sourceMarks.clear();
    m_listMarks.clear();
    m_mapLength = 0;
}

void LineTables::build(const CodTables &cod)
{
    clear();
    m_sourceLines = cod.sourceLines;
    // Stable, so records of the same file and line keep their load order and byLine finds the one
    // loaded first.
    std::stable_sort(m_sourceLines.begin(), m_sourceLines.end(),
                     [](const CodSourceLine &a, const CodSourceLine &b) {
                         return a.file != b.file ? a.file < b.file : a.line < b.line;
                     });
    // Each run is half open: records of files 0, 0, 2 give file 0 the run 0 to 2 and file 2 the
    // run 2 to 3. This needs the sort above, or one file could get several runs.
    for (std::uint32_t k = 0; k < m_sourceLines.size(); ++k) {
        if (m_files.empty() || m_files.back().file != m_sourceLines[k].file)
            m_files.push_back({m_sourceLines[k].file, k, k});
        m_files.back().end = k + 1;
    }
    m_listIndex = cod.listIndex;
    m_lastFileName = cod.lastFileName;
    m_mapLength = cod.addressMapLength;

    std::vector<Mark> marks;
    marks.reserve(m_sourceLines.size());
    for (std::uint32_t k = 0; k < m_sourceLines.size(); ++k)
        marks.push_back({m_sourceLines[k].address, k + 1});
    m_sourceMarks = lastPerAddress(std::move(marks));
    // The vector was moved from, so its content is unspecified until it is cleared for reuse.
    marks.clear();
    // List line n is stored at index n - 1. Lines without code get no mark, so an address leads
    // only to a list line that has code.
    for (std::uint32_t n = 1; n <= m_listIndex.size(); ++n)
        if (m_listIndex[n - 1] != kNoCodeAddress)
            marks.push_back({m_listIndex[n - 1], n});
    m_listMarks = lastPerAddress(std::move(marks));
}

// Sorted by address; of several marks of one address the last one given wins.
std::vector<LineTables::Mark> LineTables::lastPerAddress(std::vector<Mark> marks)
{
    // The sort must be stable: the loop below keeps the last mark of each address, which is the
    // last one given only if equal addresses stay in order.
    std::stable_sort(marks.begin(), marks.end(),
                     [](const Mark &a, const Mark &b) { return a.address < b.address; });
    std::vector<Mark> last;
    for (const Mark &mark : marks) {
        if (!last.empty() && last.back().address == mark.address)
            last.back() = mark;
        else
            last.push_back(mark);
    }
    last.shrink_to_fit();
    return last;
}

// The value of the nearest mark at or below address; 0 when there is none.
std::uint32_t LineTables::valueAt(const std::vector<Mark> &marks, std::uint32_t address)
{
    // upper_bound finds the first mark above the address, and the one before it is the answer.
    // With marks at 0x10 and 0x20, 0x1F gives the value at 0x10, 0x20 its own, and 0x0F gives 0.
    const auto after = std::upper_bound(
        marks.begin(), marks.end(), address,
        [](std::uint32_t a, const Mark &mark) { return a < mark.address; });
    return after == marks.begin() ? 0 : std::prev(after)->value;
}

std::uint32_t LineTables::listLineAt(std::uint32_t address) const
{
    return valueAt(m_listMarks, address);
}

const CodSourceLine *LineTables::sourceLineAt(std::uint32_t address) const
{
    const std::uint32_t number = valueAt(m_sourceMarks, address);
    return number == 0 ? nullptr : &m_sourceLines[number - 1];
}

// On a miss the fields that were asked for become 0 while the search key keeps its value; for kind
// 1 that is file and line. An unknown kind returns before place is changed at all.
std::uint16_t LineTables::findLine(std::uint8_t kind, LinePlace &place) const
{
    bool found = false;
    switch (kind) {
    case 1:
        found = byLine(place);
        if (!found)
            place.listLine = place.address = 0;
        break;
    case 2:
        found = byListLine(place);
        if (!found)
            place.file = place.line = place.address = 0;
        break;
    case 3:
        found = byAddress(place);
        if (!found)
            place.file = place.line = place.listLine = 0;
        break;
    default:
        return QVXWATCH_NOTHING_LOADED;
    }
    if (!found)
        place.exact = 0;
    return found ? QVXWATCH_DONE : QVXWATCH_NOT_FOUND;
}

bool LineTables::byLine(LinePlace &place) const
{
    if (place.file > m_lastFileName)
        return false;
    const auto run = std::find_if(m_files.begin(), m_files.end(),
                                  [&](const FileRun &r) { return r.file == place.file; });
    if (run == m_files.end())
        return false;
    const auto first = m_sourceLines.begin() + run->first;
    const auto end = m_sourceLines.begin() + run->end;
    // The first record at or after the line; past the file's highest line there is none.
    const auto at = std::lower_bound(first, end, place.line,
                                     [](const CodSourceLine &s, std::uint32_t line) {
                                         return s.line < line;
                                     });
    if (at == end)
        return false;
    place.address = at->address;
    place.exact = at->line == place.line;
    place.listLine = listLineAt(at->address);
    return true;
}

bool LineTables::byListLine(LinePlace &place) const
{
    // List lines count from 1; refusing 0 here also keeps the subtraction below from wrapping.
    if (place.listLine < 1 || place.listLine > m_listIndex.size())
        return false;
    const auto entry = m_listIndex.begin() + (place.listLine - 1);
    const auto code = std::find_if(entry, m_listIndex.end(),
                                   [](std::uint32_t a) { return a != kNoCodeAddress; });
    if (code == m_listIndex.end())
        return false;
    place.address = *code;
    // Exact only if the requested list line has code itself. Otherwise the next line with code
    // supplies the address, while place.listLine keeps the requested number.
    place.exact = code == entry;
    if (const CodSourceLine *source = sourceLineAt(*code)) {
        place.file = source->file;
        place.line = source->line;
    } else {
        place.file = 0;
        place.line = 1;
    }
    return true;
}

bool LineTables::byAddress(LinePlace &place) const
{
    // After clear() the map length is 0, so this test refuses every address.
    if (place.address >= m_mapLength)
        return false;
    place.listLine = listLineAt(place.address);
    const CodSourceLine *source = sourceLineAt(place.address);
    place.file = source ? source->file : 0;
    place.line = source ? source->line : 1;
    // Here exact means that some source line lies at or below the address, not that the line
    // starts there.
    place.exact = source != nullptr;
    return true;
}

} // namespace qvx::watch
