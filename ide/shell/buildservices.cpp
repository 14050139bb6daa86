/*
 * Gives the IDE its build services by passing calls on to free functions and to the user tools
 * object. State matters in two places: the compiler table is filled on first request, and the tool
 * host is attached before tools are loaded.
 */
#include "ide/shell/buildservices.h"

#include "common/engine/zdwdll.h"
#include "common/zdwhelp.h"
#include "common/zdwinc.h"
#include "ide/build/idehelp.h"
#include "ide/build/outputform.h"

namespace qvx {

const CompilerTable &IdeBuildServices::Compilers()
{
    if (!m_filled) {
        FillCompilerTable();
        // Set only after the filling returns, so an exception leaves the next call to try again.
        m_filled = true;
    }
    return compilerTable();
}

TOutputForm *IdeBuildServices::CreateOutputWindow(QWidget *parent)
{
    // A parent, when given, owns the form and deletes it.
    auto *form = new TOutputForm(parent);
    form->setObjectName(QStringLiteral("OutputForm"));
    return form;
}

void IdeBuildServices::SetHelpFiles(const std::string &firstName, int threshold,
                                    const std::string &secondName)
{
    InstallIdeHelp(); // help failures go to a box
    // The qualification is needed: the bare name would find this method and call it without end.
    qvx::SetHelpFiles(firstName, threshold, secondName);
}

void IdeBuildServices::LoadFileFormatOptions(const std::string &projectFile)
{
    qvx::LoadFileFormatOptions(projectFile);
}

int IdeBuildServices::DebugFileFormat()
{
    return qvx::DebugFileFormat();
}

void IdeBuildServices::SetSxCompilerSelected(bool selected)
{
    qvx::SetSxCompilerSelected(selected);
}

void IdeBuildServices::LoadUserTools(ActionListBinding &actions)
{
    // The host has its actions before LoadUserTools runs.
    m_toolHost.Attach(actions);
    m_tools.LoadUserTools();
}

void IdeBuildServices::ShowUserToolsDialog(QWidget *parent)
{
    qvx::ShowUserToolsDialog(m_tools, parent);
}

void IdeBuildServices::RunToolSlot(int slot, const std::string &hexFile,
                                   const std::string &projectBase, const std::string &editorFile,
                                   const std::string &projectDir)
{
    m_tools.RunToolSlot(slot, hexFile, projectBase, editorFile, projectDir);
}

bool IdeBuildServices::IsToolSlotBound(int slot)
{
    return m_tools.IsToolSlotBound(slot);
}

} // namespace qvx
