// The world of a shell test: a temporary install tree (with the standard test device database
// and the test engines' file names), a project folder, two start folders, a private runtime
// folder for the instance channel, the settings file made from a file of tests/ide/shell/data,
// and fakes of the build services and of the seams.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ide/shell/zdwmain.h"
#include "tests/support/env.h"
#include "tests/support/scratch.h"

namespace qvx::test {

// ZKA, ZKE and ZKI usable, ZKR listed but not usable.
class FakeBuildServices final : public BuildServices {
public:
    FakeBuildServices();
    const CompilerTable &Compilers() override { return table; }
    TOutputForm *CreateOutputWindow(QWidget *parent) override;
    void LoadFileFormatOptions(const std::string &projectFile) override
    {
        formatOptions.push_back(projectFile);
    }
    int DebugFileFormat() override { return debugFileFormat; }
    void SetHelpFiles(const std::string &firstName, int, const std::string &) override
    {
        helpFiles.push_back(firstName);
    }
    void SetSxCompilerSelected(bool selected) override { sxSelected = selected; }
    void LoadUserTools(ActionListBinding &) override {}
    void ShowUserToolsDialog(QWidget *) override {}
    void RunToolSlot(int slot, const std::string &, const std::string &, const std::string &,
                     const std::string &) override
    {
        toolSlots.push_back(slot);
    }
    bool IsToolSlotBound(int slot) override { return boundSlots.count(slot) != 0; }

    CompilerTable table;
    std::vector<std::string> formatOptions;
    std::vector<std::string> helpFiles;
    std::vector<int> toolSlots;
    std::set<int> boundSlots; // the slots that have a tool
    bool sxSelected = false;
    int debugFileFormat = 1;
};

// Records the desktops' calls.
class RecordingDesktops final : public DesktopsSeam {
public:
    void ResetDesktop(bool rebuild) override { resets.push_back(rebuild); }
    void SaveDesktop(const std::string &name) override { saved.push_back(name); }
    void LoadDesktop(const std::string &name) override { loaded.push_back(name); }
    std::vector<bool> resets;
    std::vector<std::string> saved;
    std::vector<std::string> loaded;
};

// What a test sees of the parts it gave the main window.
struct ObservedParts {
    FakeBuildServices *build = nullptr;
    RecordingDesktops *desktops = nullptr;
};

class ShellWorld {
public:
    ShellWorld();
    ~ShellWorld();

    // Parts with the fakes; observed (when given) learns where they are.
    MainWindowParts parts(ObservedParts *observed = nullptr) const;

    // The settings file from a data file, its @NAMES@ replaced.
    void writeSettings(const std::string &dataFile) const;
    std::string settingsFile() const;
    // Every (section, key) value of the settings file, section and key lower-cased.
    std::map<std::string, std::string> settingsValues() const;

    std::string install;   // ends in '/'
    std::string project;   // main.c, main.pjt, src/a.c, b.txt, "my folder/x.c"
    std::string folderA;   // where the first copy starts
    std::string folderB;   // holds its own main.c and x.c
    std::string runtime;   // $XDG_RUNTIME_DIR
    std::string argvLog;   // where the update manager's stand-in logs

private:
    ScratchDir m_scratch;
    std::string m_startFolder;
    std::unique_ptr<ScopedEnv> m_runtimeEnv;
    std::unique_ptr<ScopedEnv> m_logEnv;
};

// Runs the event loop until done() or the limit passes; true when done.
bool pumpUntil(const std::function<bool()> &done, int limitMs = 5000);

} // namespace qvx::test
