#include "ui/helpbutton.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QShortcut>
#include <QToolButton>

#include "ui/core/helphandler.h"

namespace qvx {

namespace {

constexpr int kCornerMargin = 4;

// Keeps the button's visibility in step with the help handler each time the dialog shows,
// and, for a button in the corner, its place when the dialog changes size.
class HelpButtonKeeper final : public QObject {
public:
    HelpButtonKeeper(QDialog *dialog, QToolButton *button, bool inCorner)
        : QObject(dialog), m_dialog(dialog), m_button(button), m_inCorner(inCorner)
    {
        dialog->installEventFilter(this);
        update();
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_dialog &&
            (event->type() == QEvent::Show || event->type() == QEvent::Resize))
            update();
        return false;
    }

private:
    void update()
    {
        m_button->setVisible(hasHelpHandler());
        if (!m_inCorner)
            return;
        m_button->adjustSize();
        m_button->move(m_dialog->width() - m_button->width() - kCornerMargin, kCornerMargin);
        m_button->raise();
    }

    QDialog *m_dialog;
    QToolButton *m_button;
    bool m_inCorner;
};

void callHelp(int helpContext)
{
    // A slot: nothing may leave it. A failing help handler leaves the dialog as it was.
    try {
        showHelp(helpContext);
    } catch (...) {
    }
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
    if (box)
        box->addButton(button, QDialogButtonBox::HelpRole);
    QObject::connect(button, &QToolButton::clicked, dialog, [helpContext] { callHelp(helpContext); });

    auto *f1 = new QShortcut(QKeySequence(Qt::Key_F1), dialog);
    f1->setContext(Qt::WindowShortcut);
    QObject::connect(f1, &QShortcut::activated, dialog, [helpContext] { callHelp(helpContext); });

    new HelpButtonKeeper(dialog, button, box == nullptr);
    return button;
}

} // namespace qvx
