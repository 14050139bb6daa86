/*
 * Asks for a line number in a small dialog whose edit shows 1234 as "1,234" and -1234 as
 * "(1,234)". QSpinBox calls the three overrides: textFromValue uses Format, while validate and
 * valueFromText share Parse, so a text counts as acceptable exactly when it can be turned into a
 * value. The dialog only holds the number; it does not check it against a document.
 */
#include "ide/documents/gotolineform.h"

#include <climits>

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qvx {

GroupedNumberEdit::GroupedNumberEdit(QWidget *parent) : QSpinBox(parent)
{
    // INT_MIN has no positive counterpart to put in parentheses.
    setRange(-INT_MAX, INT_MAX);
    setButtonSymbols(QAbstractSpinBox::NoButtons);
}

QString GroupedNumberEdit::Format(int value)
{
    const QString digits = QString::number(value < 0 ? -static_cast<qint64>(value) : value);
    QString grouped;
    // A comma goes in wherever a multiple of three digits is still to come: for 1234567 that is at
    // i = 1 (six left) and i = 4 (three left), giving "1,234,567".
    for (qsizetype i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += QLatin1Char(',');
        grouped += digits[i];
    }
    return value < 0 ? QLatin1Char('(') + grouped + QLatin1Char(')') : grouped;
}

bool GroupedNumberEdit::Parse(const QString &text, int &value)
{
    QString body = text.trimmed();
    bool negative = false;
    if (body.startsWith(QLatin1Char('(')) && body.endsWith(QLatin1Char(')'))) {
        negative = true;
        body = body.mid(1, body.size() - 2).trimmed();
    } else if (body.startsWith(QLatin1Char('-'))) {
        negative = true;
        body = body.mid(1);
    }
    // Commas are dropped wherever they stand, so "1,2" reads as 12.
    body.remove(QLatin1Char(','));
    if (body.isEmpty())
        return false;
    // Checked by hand because toLongLong would also take a sign: "(-5)" has to fail here instead
    // of becoming 5.
    for (const QChar c : body) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    bool ok = false;
    const qint64 number = body.toLongLong(&ok);
    // The limit applies before the sign, so the range is the spin box's own, -2147483647 to
    // 2147483647. On failure value stays untouched.
    if (!ok || number > INT_MAX)
        return false;
    value = static_cast<int>(negative ? -number : number);
    return true;
}

QString GroupedNumberEdit::textFromValue(int value) const
{
    return Format(value);
}

int GroupedNumberEdit::valueFromText(const QString &text) const
{
    int value = 0;
    return Parse(text, value) ? value : this->value();
}

QValidator::State GroupedNumberEdit::validate(QString &text, int &) const
{
    int value = 0;
    if (Parse(text, value))
        return QValidator::Acceptable;
    // Text that is not yet a number but has only permitted characters, such as "" or "(12", may
    // stay while the user types; a letter is refused at once.
    for (const QChar c : text) {
        if (!c.isDigit() && c != QLatin1Char(',') && c != QLatin1Char('(') &&
            c != QLatin1Char(')') && c != QLatin1Char('-') && c != QLatin1Char(' '))
            return QValidator::Invalid;
    }
    return QValidator::Intermediate;
}

TGotoLineForm::TGotoLineForm(QWidget *owner)
    : QDialog(owner), m_edit(new GroupedNumberEdit(this)),
      m_ok(new QPushButton(QStringLiteral("OK"), this)),
      m_cancel(new QPushButton(QStringLiteral("Cancel"), this))
{
    setObjectName(QStringLiteral("GotoLineForm"));
    setWindowTitle(QStringLiteral("Goto Line"));
    auto *layout = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    auto *label = new QLabel(QStringLiteral("Goto Line:"), this);
    label->setBuddy(m_edit);
    row->addWidget(label);
    row->addWidget(m_edit, 1);
    layout->addLayout(row);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

int TGotoLineForm::GetLineNumber() const
{
    return m_edit->value();
}

void TGotoLineForm::SetLineNumber(int line)
{
    m_edit->setValue(line);
}

void TGotoLineForm::SelectLineNumber()
{
    m_edit->setFocus();
    m_edit->selectAll();
}

void TGotoLineForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Done at each showing, so the dialog opens over its owner even when that has moved.
    if (QWidget *owner = parentWidget())
        move(owner->window()->geometry().center() - rect().center());
}

} // namespace qvx
