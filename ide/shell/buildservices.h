// The device-data and build services the main window uses while it starts and ends: the
// compiler table, the Output window, the project's file-format options, the help files, the
// project-options' compiler family and the user tools with their actions and dialog.
// IdeBuildServices connects the IDE's own units; tests give a fake with a small compiler table.
#pragma once

#include <string>

#include "common/engine/compilertable.h"
#include "ide/build/zdwprgm.h"

class QWidget;

namespace qvx {

class ActionListBinding;
class TOutputForm;

class BuildServices {
public:
    virtual ~BuildServices() = default;
    // The compiler table with the state of each engine.
    virtual const CompilerTable &Compilers() = 0;
    // The Output window, parented to the main window.
    virtual TOutputForm *CreateOutputWindow(QWidget *parent) = 0;
    virtual void LoadFileFormatOptions(const std::string &projectFile) = 0;
    // The debug-file format of the loaded options (4 COFF, else a COD form).
    virtual int DebugFileFormat() = 0;
    virtual void SetHelpFiles(const std::string &firstName, int threshold,
                              const std::string &secondName) = 0;
    // Tells the project options whether the selected compiler is table index 4.
    virtual void SetSxCompilerSelected(bool selected) = 0;
    // Loads the tool table and shows it through the window's tool actions.
    virtual void LoadUserTools(ActionListBinding &actions) = 0;
    virtual void ShowUserToolsDialog(QWidget *parent) = 0;
    virtual void RunToolSlot(int slot, const std::string &hexFile, const std::string &projectBase,
                             const std::string &editorFile, const std::string &projectDir) = 0;
    virtual bool IsToolSlotBound(int slot) = 0;
};

// The IDE's units: the engine binding's table (filled once), the Output window, help and user
// tools of ide/build, the project options' file formats and SX-family mode.
class IdeBuildServices final : public BuildServices {
public:
    const CompilerTable &Compilers() override;
    TOutputForm *CreateOutputWindow(QWidget *parent) override;
    void LoadFileFormatOptions(const std::string &projectFile) override;
    int DebugFileFormat() override;
    void SetHelpFiles(const std::string &firstName, int threshold,
                      const std::string &secondName) override;
    void SetSxCompilerSelected(bool selected) override;
    void LoadUserTools(ActionListBinding &actions) override;
    void ShowUserToolsDialog(QWidget *parent) override;
    void RunToolSlot(int slot, const std::string &hexFile, const std::string &projectBase,
                     const std::string &editorFile, const std::string &projectDir) override;
    bool IsToolSlotBound(int slot) override;

private:
    bool m_filled = false;
    ActionToolHost m_toolHost;
    UserTools m_tools{m_toolHost};
};

} // namespace qvx
