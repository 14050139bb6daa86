/*
 * Runs the dialog that collects the files for a documentation run. ShowGenerateDocumentation loads
 * the stored names into the form, waits for the user, writes the accepted names back to the
 * project file and then fills the caller's variables. An empty Template tells the caller not to
 * start the run.
 */
#include "ide/build/gendoc.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "ide/build/core/documentationchoice.h"
#include "platform/ioerror.h"
#include "ui/filenameedit.h"
#include "ui/helpbutton.h"
#include "ui/qtplatform.h"
#include "ui/utility.h"

namespace qvx {

Tfzdwgendoc::Tfzdwgendoc(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      m_template(new FileNameEdit(FileNameEdit::Kind::Open, "*.rtf|*.rtf", this)),
      m_output(new FileNameEdit(FileNameEdit::Kind::Save, "*.rtf|*.rtf", this)),
      m_nolist(new QCheckBox("Include declarations inside #NOLIST", this)),
      m_generate(new QPushButton("Generate", this))
{
    setWindowTitle("Generate Documentation");
    setObjectName("fzdwgendoc");
    m_template->setObjectName("template");
    m_output->setObjectName("outputf");
    m_nolist->setObjectName("nolist");
    m_generate->setObjectName("BitBtn1");

    auto *fields = new QFormLayout;
    fields->addRow("Template Filename:", m_template);
    fields->addRow("Output Filename:", m_output);
    auto *buttons = new QDialogButtonBox(this);
    // The accept role makes the button box emit accepted on a click, which the connection below
    // turns into the dialog's accept.
    buttons->addButton(m_generate, QDialogButtonBox::AcceptRole);
    m_generate->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(m_nolist);
    layout->addWidget(buttons);
    setMinimumWidth(480);
    attachHelpButton(this, kGenerateDocumentationHelp);
}

void Tfzdwgendoc::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Runs at each show event, after the base class has handled it.
    CentreOnScreen(*this);
}

void ShowGenerateDocumentation(const std::string &ProjectFile, std::string &Template,
                               std::string &OutputFile, bool &IncludeNolist)
{
    // Cleared before anything can fail or be cancelled, so the early return needs no clean-up of
    // its own.
    Template.clear();
    try {
        Tfzdwgendoc form;
        // An IoError while reading ends in the handler below, before the dialog is shown.
        const DocumentationChoice stored = ReadDocumentationChoice(ProjectFile);
        form.templateEdit().setFileName(stored.templateFile);
        form.outputEdit().setFileName(stored.outputFile);
        closeWhenHeadless(&form);
        // OutputFile and IncludeNolist keep the caller's values here.
        if (form.exec() != QDialog::Accepted)
            return;
        // Holds just the two names. The check box state is neither stored nor preset from
        // IncludeNolist, so the box starts unticked each time.
        const DocumentationChoice chosen{form.templateEdit().fileName(),
                                         form.outputEdit().fileName()};
        // Must precede the assignments: if writing throws, OutputFile and IncludeNolist are still
        // unchanged.
        WriteDocumentationChoice(ProjectFile, chosen);
        Template = chosen.templateFile;
        IncludeNolist = form.nolist().isChecked();
        OutputFile = chosen.outputFile;
    } catch (const IoError &error) {
        // Nothing is started on a choice that could not be kept.
        Template.clear();
        ShowErrorBox(error.what());
    }
}

} // namespace qvx
