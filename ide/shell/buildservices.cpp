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
        m_filled = true;
    }
    return compilerTable();
}

TOutputForm *IdeBuildServices::CreateOutputWindow(QWidget *parent)
{
    auto *form = new TOutputForm(parent);
    form->setObjectName(QStringLiteral("OutputForm"));
    return form;
}

void IdeBuildServices::SetHelpFiles(const std::string &firstName, int threshold,
                                    const std::string &secondName)
{
    InstallIdeHelp(); // help failures go to a box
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

} // namespace qvx
