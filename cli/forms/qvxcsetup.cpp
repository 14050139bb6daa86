/*
 * Runs the installation steps once and shows their log, acting as the host those steps call back
 * for log lines, questions and file choices. The constructor only builds the window and queues the
 * work. Inside the event loop RunSetup then runs the steps, shows the finished log modally and
 * ends the loop.
 */
#include "cli/forms/qvxcsetup.h"

#include <cstdio>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include "cli/forms/qvxcmain.h"
#include "common/exportframe.h"
#include "ui/dialogs.h"
#include "ui/qtplatform.h"
#include "ui/qttext.h"

namespace qvx {

namespace {

constexpr const char *kSetupCaption = "QVX C Registry and INI file Installation";

} // namespace

Tfqvxcsetup::Tfqvxcsetup(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("fqvxcsetup"));
    setWindowTitle(QString::fromLatin1(kSetupCaption));
    resize(410, 287);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    auto *layout = new QVBoxLayout(this);
    m_listBox = new QListWidget(this);
    m_listBox->setObjectName(QStringLiteral("ListBox"));
    m_next = new QPushButton(QStringLiteral("Next >"), this);
    m_next->setObjectName(QStringLiteral("BitBtn1"));
    m_next->setDefault(true);
    layout->addWidget(m_listBox, 1);
    layout->addWidget(m_next, 0, Qt::AlignRight);
    // Ends the exec in RunSetup, which then stops the event loop.
    connect(m_next, &QPushButton::clicked, this, [this] { done(1); });
    FormCreate();
}

void Tfqvxcsetup::FormCreate()
{
    QTimer::singleShot(0, this, [this] {
        // Read before the call, since RunSetup sets m_done itself. If the setup had already run,
        // this timer must not end a loop again.
        const bool ranBefore = m_done;
        guardedSlot("Tfqvxcsetup::RunSetup", [this] { RunSetup(); });
        // Whatever failed, a run that had begun must end: the window has no close box.
        if (!ranBefore)
            QCoreApplication::exit(kExitWindowClosed);
    });
}

void Tfqvxcsetup::RunSetup()
{
    if (m_done)
        return;
    // Set before the steps: their dialogs process events, and a second call arriving then must
    // return at once.
    m_done = true;
    // A click during the steps would call done and hide the log.
    m_next->setEnabled(false);
    show();
    m_setup.RunSteps();
    // A visible window does not change its modality, so it is hidden before exec shows it again as
    // modal.
    hide();
    m_next->setEnabled(true);
    // Nobody can press "Next >" on a screen nobody sees.
    closeWhenHeadless(this);
    exec();
    QCoreApplication::exit(kExitWindowClosed);
}

void Tfqvxcsetup::Log(const std::string &line)
{
    m_listBox->addItem(qtText(line));
    if (isHeadless()) {
        std::fputs((line + "\n").c_str(), stdout);
        // Flushed per line, so the log is complete up to the current step even when stdout is a
        // pipe.
        std::fflush(stdout);
    }
}

bool Tfqvxcsetup::Confirm(const std::string &text)
{
    QuestionBox box;
    box.text = text;
    box.defaultButton = MessageButton::Yes;
    return dialogs().question(box) == MessageButton::Yes;
}

void Tfqvxcsetup::ShowMessage(const std::string &text)
{
    dialogs().information(text);
}

std::optional<std::string> Tfqvxcsetup::LocateFile(const std::string &title)
{
    FileDialogRequest request;
    request.caption = title;
    request.filter = "EXE Files|*.exe";
    request.filterIndex = 1;
    const std::optional<FileDialogResult> chosen = dialogs().openFile(request);
    // Cancelling and an empty choice both give none, which also keeps front() off an empty list.
    if (!chosen || chosen->files.empty())
        return std::nullopt;
    return chosen->files.front();
}

} // namespace qvx
