/*
 * Runs a modal chooser for a name. The constructor settles the first choice by trying the index,
 * then the name, then the first entry, and SelectDesktop copies the combo's text back only after
 * OK, so cancelling leaves the caller's name unchanged.
 */
#include "ide/shell/seldesktop.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/helpbutton.h"
#include "ui/qtplatform.h"
#include "ui/qttext.h"

namespace qvx {

namespace {

} // namespace

TFrmSelDesktop::TFrmSelDesktop(const std::vector<std::string> &names, bool allowTyping,
                               int index, const std::string &name, const std::string &caption,
                               QWidget *parent)
    : QDialog(parent), m_combo(new QComboBox(this))
{
    setObjectName(QStringLiteral("FrmSelDesktop"));
    setWindowTitle(qtText(caption));
    m_combo->setObjectName(QStringLiteral("ComboBox1"));
    m_combo->setEditable(allowTyping);
    // Pressing Return in the edit field must not add the typed text to the list; the choice is
    // read from the combo's text instead.
    m_combo->setInsertPolicy(QComboBox::NoInsert);
    m_combo->setMinimumWidth(220);
    for (const std::string &entry : names)
        m_combo->addItem(qtText(entry));

    // Adding entries to an empty combo makes the first one current, so "no choice" has to be set
    // as -1. With three names, index 3 or -2 ends up as -1.
    m_combo->setCurrentIndex(index >= 0 && index < m_combo->count() ? index : -1);
    bool chosen = m_combo->currentIndex() >= 0;
    if (!chosen && allowTyping) {
        m_combo->setEditText(qtText(name));
        // An empty name does not count as a choice, so the first entry is taken below.
        chosen = !name.empty();
    } else if (!chosen) {
        // Without the case-sensitive flag this match ignores case, so "last" finds "LAST"; no
        // match gives -1.
        m_combo->setCurrentIndex(m_combo->findText(qtText(name), Qt::MatchFixedString));
        chosen = m_combo->currentIndex() >= 0;
    }
    if (!chosen && m_combo->count() > 0)
        m_combo->setCurrentIndex(0);
    if (QLineEdit *edit = m_combo->lineEdit()) {
        // The offered name is selected, so that typing replaces it.
        m_combo->setFocus();
        edit->selectAll();
    }

    auto *buttons = new QDialogButtonBox(this);
    m_ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    m_cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    m_ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_combo);
    layout->addWidget(buttons);
    attachHelpButton(this, kSelectDesktopHelp);
}

std::string TFrmSelDesktop::Choice() const
{
    return m_combo->currentText().toStdString();
}

bool SelectDesktop(const std::vector<std::string> &names, bool allowTyping, int index,
                   std::string &name, const std::string &caption, QWidget *parent)
{
    TFrmSelDesktop dialog(names, allowTyping, index, name, caption, parent);
    closeWhenHeadless(&dialog);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    name = dialog.Choice();
    return true;
}

} // namespace qvx
