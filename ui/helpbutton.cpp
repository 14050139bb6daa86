#include "ui/helpbutton.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLayout>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/failureframe.h"
#include "ui/core/helphandler.h"

namespace qvx {

namespace {

// Keeps the button's visibility in step with the help handler each time the dialog shows.
class HelpButtonKeeper final : public QObject {
public:
    HelpButtonKeeper(QDialog *dialog, QWidget *shown)
        : QObject(dialog), m_dialog(dialog), m_shown(shown)
    {
        dialog->installEventFilter(this);
        m_shown->setVisible(hasHelpHandler());
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_dialog && event->type() == QEvent::Show)
            m_shown->setVisible(hasHelpHandler());
        return false;
    }

private:
    QDialog *m_dialog;
    QWidget *m_shown;
};

void callHelp(int helpContext)
{
    // A slot: nothing may leave it. A failing help handler leaves the dialog as it was.
    failureFrame([helpContext] { showHelp(helpContext); }, [](const std::string &) {});
}

// A row at the top of the dialog, above everything its layout holds, with the button at its
// right end: the layout makes room for it, so it covers no control.
QWidget *titleRow(QDialog *dialog, QToolButton *button)
{
    QLayout *layout = dialog->layout();
    if (!layout)
        layout = new QVBoxLayout(dialog);
    auto *row = new QWidget(dialog);
    row->setObjectName("HelpButtonRow");
    auto *line = new QHBoxLayout(row);
    const QMargins margins = layout->contentsMargins();
    line->setContentsMargins(0, margins.top() / 2, margins.right() / 2, 0);
    line->addStretch(1);
    button->setParent(row);
    line->addWidget(button);
    layout->setMenuBar(row);
    return row;
}

} // namespace

QToolButton *attachHelpButton(QDialog *dialog, int helpContext)
{
    if (!dialog)
        return nullptr;
    auto *box = dialog->findChild<QDialogButtonBox *>();
    auto *button = new QToolButton(dialog);
    button->setObjectName("HelpButton");
    button->setText("?");
    button->setToolTip("Help for this dialog");
    button->setFocusPolicy(Qt::TabFocus);
    QWidget *shown = button;
    if (box)
        box->addButton(button, QDialogButtonBox::HelpRole);
    else
        shown = titleRow(dialog, button);
    QObject::connect(button, &QToolButton::clicked, dialog, [helpContext] { callHelp(helpContext); });

    auto *f1 = new QShortcut(QKeySequence(Qt::Key_F1), dialog);
    f1->setContext(Qt::WindowShortcut);
    QObject::connect(f1, &QShortcut::activated, dialog, [helpContext] { callHelp(helpContext); });

    new HelpButtonKeeper(dialog, shown);
    return button;
}

} // namespace qvx
