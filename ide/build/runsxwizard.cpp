#include "ide/build/runsxwizard.h"

#include "ide/build/core/zdwsxwiz.h"
#include "ide/build/zdwsxwiz.h"
#include "ui/dialogs.h"

namespace qvx {

void RunSxWizard(std::string &MainFile, std::string &HeaderFile, QWidget *parent)
{
    MainFile.clear();
    HeaderFile.clear();
    TSxWizard model;
    model.update_general_page();

    FileDialogRequest request;
    request.caption = "New Project Main File Name";
    request.filter = "C Source Files|*.c|All files|*.*";
    const auto chosen = dialogs().saveFile(request);
    if (!chosen || chosen->files.empty())
        return;

    Tfzdwsxwiz form(model, parent);
    form.SetMainName(SxMainFileName(chosen->files.front()));
    if (form.exec() != QDialog::Accepted)
        return;
    model.ShowPagesNotShown();
    const std::string mainFile = model.Settings.MainFileName;
    HeaderFile = model.WriteFiles(mainFile);
    MainFile = mainFile;
}

} // namespace qvx
