/*
 * Builds the read-only code window and runs it modally: ShowCodeView() converts the text, fills
 * the memo and returns once the user has closed the dialog, which lives on the stack for that one
 * call.
 */
#include "ide/build/zdwpopup.h"
#include "ui/qttext.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace qvx {

Tfzdwpopup::Tfzdwpopup(QWidget *parent) : QDialog(parent), m_memo(new QPlainTextEdit(this))
{
    setObjectName(QStringLiteral("zdwpopup"));
    setWindowTitle(QStringLiteral("Code"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_memo);
    m_memo->setReadOnly(true);
    m_memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_memo->setFont(QFont(QStringLiteral("Monospace")));
    QPalette palette = m_memo->palette();
    palette.setColor(QPalette::Base, Qt::cyan);
    palette.setColor(QPalette::Text, Qt::black);
    m_memo->setPalette(palette);
    resize(560, 400);
}

void ShowCodeView(const std::string &text, QWidget *parent)
{
    Tfzdwpopup popup(parent);
    QString shown = qtText(text);
    // Each CR LF pair becomes one LF before the memo gets the text; a CR standing alone is left in
    // place.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    popup.Memo()->setPlainText(shown);
    popup.exec();
}

} // namespace qvx
