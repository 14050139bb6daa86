// The recent-project list of the navigator's Projects panel, kept in the settings file's
// [ProjectList] ("Count", then "1".."Count", the first entry on top).
#pragma once

#include <string>
#include <vector>

namespace qvx {

class IniFile;

class TProjectList {
public:
    void Load(const IniFile &settings);
    void Save(IniFile &settings) const;

    // Puts the project on top (an entry of the same name, without regard to case, goes) and
    // selects the last entry.
    void Add(const std::string &projectFile);
    // Each does nothing without a fitting selection.
    void RemoveSelected();
    void MoveUp();
    void MoveDown();

    const std::vector<std::string> &Files() const { return m_files; }
    int Selected() const { return m_selected; }
    void Select(int index);

    // The name an entry shows: without folder and extension.
    static std::string DisplayName(const std::string &projectFile);

private:
    std::vector<std::string> m_files;
    int m_selected = -1;
};

} // namespace qvx
