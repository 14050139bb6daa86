/*
 * Asks for one whole number: AskNumber runs the dialog modally and then reads its edit through
 * Number.
 */
#include "ide/build/enternumber.h"

#include <cmath>

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/fnpnumericedit.h"
#include "ui/qttext.h"

namespace qvx {

TFenternumber::TFenternumber(const std::string &prompt, QWidget *parent)
    : QDialog(parent), m_edit(new NumericEdit(this)), m_ok(new QPushButton(QStringLiteral("OK"), this))
{
    setObjectName(QStringLiteral("enternumber"));
    setWindowTitle(QStringLiteral("Enter Number"));
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(qtText(prompt), this);
    label->setAlignment(Qt::AlignHCenter);
    m_edit->setDecimals(0);
    layout->addWidget(label);
    layout->addWidget(m_edit, 0, Qt::AlignHCenter);
    layout->addWidget(m_ok, 0, Qt::AlignHCenter);
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
}

std::int64_t TFenternumber::Number() const
{
    // Halves round away from zero, so 2.5 gives 3 and -2.5 gives -3.
    return std::llround(m_edit->value().value_or(0));
}

std::int64_t AskNumber(const std::string &prompt, QWidget *parent)
{
    TFenternumber dialog(prompt, parent);
    // The result is ignored on purpose of the interface: closing the dialog without OK also
    // returns what the edit holds, so callers cannot tell the two apart.
    dialog.exec();
    return dialog.Number();
}

} // namespace qvx
