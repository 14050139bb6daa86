// The device-data and build services the main window uses while it starts and ends: the
// compiler table, the Output window, the project's file-format options, the help files, the
// project-options' compiler family and the user tools. IdeBuildServices connects the IDE's own
// units; tests give a fake with a small compiler table.
#pragma once

#include <string>

#include "common/engine/compilertable.h"

class QWidget;

namespace qvx {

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
    virtual void LoadUserTools() = 0;
    virtual void RunToolSlot(int slot, const std::string &hexFile, const std::string &projectBase,
                             const std::string &editorFile, const std::string &projectDir) = 0;
    virtual bool IsToolSlotBound(int slot) = 0;
};

// The IDE's units: the engine binding's table (filled once), the Output window and help of
// ide/build, the project options' file formats and SX-family mode. The user tools are not built
// yet; their calls do nothing.
class IdeBuildServices final : public BuildServices {
public:
    const CompilerTable &Compilers() override;
    TOutputForm *CreateOutputWindow(QWidget *parent) override;
    void LoadFileFormatOptions(const std::string &projectFile) override;
    int DebugFileFormat() override;
    void SetHelpFiles(const std::string &firstName, int threshold,
                      const std::string &secondName) override;
    void SetSxCompilerSelected(bool selected) override;
    void LoadUserTools() override {}
    void RunToolSlot(int, const std::string &, const std::string &, const std::string &,
                     const std::string &) override
    {
    }
    bool IsToolSlotBound(int) override { return false; }

private:
    bool m_filled = false;
};

} // namespace qvx
