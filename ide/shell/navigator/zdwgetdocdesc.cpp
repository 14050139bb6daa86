/*
 * Builds a modal dialog that collects a title, a way of opening and a program name, and returns
 * them as one value. Each radio button carries its mode number as the group id, so the checked id
 * is both the answer and the test for showing the program field. Ask resets every field before it
 * runs, which lets one instance serve many calls. The newest instance is reachable through a
 * pointer local to this code.
 */
#include "ide/shell/navigator/zdwgetdocdesc.h"

#include <algorithm>

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "common/exportframe.h"
#include "ui/filenameedit.h"
#include "ui/helpbutton.h"
#include "ui/qttext.h"

namespace qvx {

namespace {
constexpr int kHelpTopic = 21100;
constexpr int kSpecifyProgram = 2;
Tfzdwgetdocdesc *g_form = nullptr;
} // namespace

Tfzdwgetdocdesc *fzdwgetdocdesc()
{
    return g_form;
}

Tfzdwgetdocdesc::~Tfzdwgetdocdesc()
{
    // Destroying an older dialog must not unregister a newer one, hence the comparison.
    if (g_form == this)
        g_form = nullptr;
}

Tfzdwgetdocdesc::Tfzdwgetdocdesc(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fzdwgetdocdesc"));
    setWindowTitle(QStringLiteral("Documentation Description"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    m_title = new QLineEdit(this);
    m_title->setObjectName(QStringLiteral("Title"));
    form->addRow(QStringLiteral("Title:"), m_title);
    layout->addLayout(form);

    auto *group = new QGroupBox(QStringLiteral("Open With"), this);
    auto *groupLayout = new QVBoxLayout(group);
    m_openWith = new QButtonGroup(this);
    const char *const captions[] = {"IDE (ZDW file)", "Windows default", "Specify Program"};
    for (int mode = 0; mode < 3; ++mode) {
        auto *button = new QRadioButton(QString::fromLatin1(captions[mode]), group);
        m_openWith->addButton(button, mode);
        groupLayout->addWidget(button);
    }
    m_program = new FileNameEdit(FileNameEdit::Kind::Open, "Programs|*|All files|*.*", group);
    m_program->setObjectName(QStringLiteral("Program"));
    groupLayout->addWidget(m_program);
    layout->addWidget(group);
    connect(m_openWith, &QButtonGroup::idToggled, this, [this] {
        guardedSlot("Tfzdwgetdocdesc.modeChanged", [&] { modeChanged(); });
    });

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
    attachHelpButton(this, kHelpTopic);
    g_form = this;
}

// The mode must be 0, 1 or 2: button() gives null for another id and the result is dereferenced.
QRadioButton &Tfzdwgetdocdesc::OpenWith(int mode)
{
    return *static_cast<QRadioButton *>(m_openWith->button(mode));
}

void Tfzdwgetdocdesc::modeChanged()
{
    m_program->setVisible(m_openWith->checkedId() == kSpecifyProgram);
}

// With no button checked checkedId is -1, which the returned value turns into mode 0.
DocumentDescription Tfzdwgetdocdesc::Ask(const std::string &title)
{
    m_title->setText(qtText(title));
    OpenWith(0).setChecked(true);
    m_program->setFileName({});
    // Called directly because setChecked emits nothing when button 0 is checked already.
    modeChanged();
    exec();
    // The answers count however the dialog was closed.
    return {m_title->text().toStdString(), std::max(0, m_openWith->checkedId()),
            m_program->fileName()};
}

} // namespace qvx
