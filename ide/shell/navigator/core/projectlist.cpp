/*
 * Holds an ordered list of project files and one selected index, and stores the files as numbered
 * settings entries. Loading replaces the list, the edits change it in memory, and nothing reaches
 * the settings until Save is called. The selected index is either -1 or a valid position after
 * every operation, and it is not saved.
 */
#include "ide/shell/navigator/core/projectlist.h"

#include <algorithm>
#include <utility>

#include "common/zk_dirs.h"
#include "ide/shell/navigator/core/filetree.h"
#include "platform/textkit.h"
#include "platform/inifile.h"

namespace qvx {

namespace {
constexpr std::string_view kSection = "ProjectList";
}

void TProjectList::Load(const IniFile &settings)
{
    m_files.clear();
    m_selected = -1;
    const std::int32_t count = settings.ReadInteger(kSection, "Count", 0);
    for (const std::string &key : NumberedKeys(settings, kSection, count)) {
        std::string file = settings.ReadString(kSection, key, "");
        // Blank entries are skipped, which closes gaps: with "2" blank, "1" and "3" become the
        // first two files.
        if (!file.empty())
            m_files.push_back(std::move(file));
    }
}

void TProjectList::Save(IniFile &settings) const
{
    // Erasing first keeps old numbered keys from outliving a list that has become shorter.
    settings.EraseSection(kSection);
    settings.WriteInteger(kSection, "Count", static_cast<std::int32_t>(m_files.size()));
    for (std::size_t i = 0; i < m_files.size(); ++i)
        settings.WriteString(kSection, std::to_string(i + 1), m_files[i]);
}

void TProjectList::Add(const std::string &projectFile)
{
    const auto same = std::find_if(m_files.begin(), m_files.end(), [&](const std::string &file) {
        return equalsIgnoringCase(file, projectFile);
    });
    // The argument must not refer to an element of Files(), because this erase shifts or destroys
    // it before the insert reads it.
    if (same != m_files.end())
        m_files.erase(same);
    m_files.insert(m_files.begin(), projectFile);
    m_selected = static_cast<int>(m_files.size()) - 1;
}

void TProjectList::RemoveSelected()
{
    if (m_selected < 0 || m_selected >= static_cast<int>(m_files.size()))
        return;
    m_files.erase(m_files.begin() + m_selected);
    // No neighbour takes over the selection, so a second call does nothing.
    m_selected = -1;
}

void TProjectList::MoveUp()
{
    if (m_selected < 1 || m_selected >= static_cast<int>(m_files.size()))
        return;
    std::swap(m_files[static_cast<std::size_t>(m_selected)],
              m_files[static_cast<std::size_t>(m_selected - 1)]);
    // The selection follows the moved file: in A, B, C with index 2, the list becomes A, C, B with
    // index 1.
    --m_selected;
}

void TProjectList::MoveDown()
{
    if (m_selected < 0 || m_selected + 1 >= static_cast<int>(m_files.size()))
        return;
    std::swap(m_files[static_cast<std::size_t>(m_selected)],
              m_files[static_cast<std::size_t>(m_selected + 1)]);
    ++m_selected;
}

void TProjectList::Select(int index)
{
    m_selected = index >= 0 && index < static_cast<int>(m_files.size()) ? index : -1;
}

std::string TProjectList::DisplayName(const std::string &projectFile)
{
    std::string name = ExtractNameOnly(projectFile);
    // A leading dot does not count as the start of an extension, so the cut never empties a name.
    if (const auto dot = name.find_last_of('.'); dot != std::string::npos && dot > 0)
        name.erase(dot);
    return name;
}

} // namespace qvx
