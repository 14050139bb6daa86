// What the navigator asks of the main window: the project folder, opening files and projects,
// the compile unit and the link flag, the project builds and the window's own actions.
#pragma once

#include <string>

namespace qvx {

class NavigatorHost {
public:
    virtual ~NavigatorHost() = default;
    virtual std::string ProjectDir() const = 0;
    // Opens a file by the type its name has in the Open dialog's filter.
    virtual void OpenFileByType(const std::string &fileName) = 0;
    virtual void OpenProject(const std::string &projectFile) = 0;
    virtual void SetCompileUnit(const std::string &unit) = 0;
    virtual void SetLinkUnits(bool link) = 0;
    // The compile driver's project build; it reports its own failures.
    virtual void ProjectBuild(bool wholeProject, bool changedOnly) = 0;
    // Runs the main window's action of that name when it is enabled.
    virtual void RunAction(const std::string &name) = 0;
    // The Files panel was hidden.
    virtual void FilesPanelHidden() = 0;
};

// The "Documentation Description" dialog's answers.
struct DocumentDescription {
    std::string Title;
    int Mode = 0; // 0 the IDE, 1 the desktop's default program, 2 Program
    std::string Program;
};

} // namespace qvx
