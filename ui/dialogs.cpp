/*
 * Keeps the program-wide dialog state, which is the installed implementation and the sidebar
 * folders, and the rules for sets of message buttons. Callers go through dialogs(), which chooses
 * the implementation afresh at each call. The button helpers share one table, whose order decides
 * both how buttons are listed and which one is first.
 */
#include "ui/dialogs.h"

#include <array>
#include <atomic>
#include <mutex>

#include <QApplication>

#include "ui/headlessdialogs.h"
#include "ui/qtdialogs.h"
#include "ui/qtplatform.h"

namespace qvx {

namespace {

struct ButtonInfo {
    MessageButton button;
    std::string_view name;
};
// Display order: the affirmative answers first, Cancel last.
constexpr std::array<ButtonInfo, 9> kButtons{{
    {MessageButton::Ok, "OK"},
    {MessageButton::Yes, "Yes"},
    {MessageButton::YesToAll, "Yes to All"},
    {MessageButton::No, "No"},
    {MessageButton::NoToAll, "No to All"},
    {MessageButton::Abort, "Abort"},
    {MessageButton::Retry, "Retry"},
    {MessageButton::Ignore, "Ignore"},
    {MessageButton::Cancel, "Cancel"},
}};

// Atomic, so threads may read it while another installs. The object is not owned: whoever installs
// it must keep it alive until it is replaced and no call is still using it.
std::atomic<Dialogs *> g_installed{nullptr};

struct Sidebar {
    std::mutex mutex;
    std::vector<std::string> folders;
};
// Built at the first call, so it also works from another file's static initialiser, whatever the
// order of initialisation.
Sidebar &sidebar()
{
    static Sidebar instance;
    return instance;
}

} // namespace

std::vector<MessageButton> buttonsInOrder(MessageButtons buttons)
{
    std::vector<MessageButton> ordered;
    for (const ButtonInfo &info : kButtons) {
        if (buttons.has(info.button))
            ordered.push_back(info.button);
    }
    return ordered;
}

MessageButtons shownButtons(MessageButtons buttons)
{
    return buttons.empty() ? MessageButtons(MessageButton::Ok) : buttons;
}

MessageButton effectiveDefault(MessageButtons buttons, MessageButton defaultButton)
{
    // An empty set turns into OK first, so front() has an element to return. With Yes and No
    // shown, a default of Cancel or None gives Yes.
    const MessageButtons shown = shownButtons(buttons);
    if (shown.has(defaultButton))
        return defaultButton;
    return buttonsInOrder(shown).front();
}

std::string_view buttonName(MessageButton button)
{
    for (const ButtonInfo &info : kButtons) {
        if (info.button == button)
            return info.name;
    }
    return "none";
}

std::string_view kindCaption(MessageKind kind)
{
    switch (kind) {
    case MessageKind::Error:
        return "Error";
    case MessageKind::Warning:
        return "Warning";
    case MessageKind::Information:
        return "Information";
    case MessageKind::Plain:
        return "";
    case MessageKind::Question:
        break;
    }
    // Question arrives here through its break, as would a value outside the enumeration.
    return "Confirm";
}

std::string asFolderText(std::string folder)
{
    // "src" becomes "src/", while an empty text stays empty, because a lone "/" would name the
    // root.
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

void setSidebarFolders(std::vector<std::string> folders)
{
    Sidebar &shared = sidebar();
    std::lock_guard lock(shared.mutex);
    shared.folders = std::move(folders);
}

std::vector<std::string> sidebarFolders()
{
    Sidebar &shared = sidebar();
    std::lock_guard lock(shared.mutex);
    // The copy is made before the lock is released, so the caller's list is unaffected by a later
    // setSidebarFolders.
    return shared.folders;
}

Dialogs &dialogs()
{
    if (Dialogs *installed = g_installed.load())
        return *installed;
    // Both defaults are built only when first reached; the Qt one thus never exists before a
    // QApplication does.
    static HeadlessDialogs headless;
    // Qt's boxes need a QApplication, and on a platform nobody sees they would wait for ever.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()) || isHeadless())
        return headless;
    static QtDialogs qt;
    return qt;
}

void setDialogs(Dialogs *implementation)
{
    g_installed.store(implementation);
}

Dialogs *installedDialogs()
{
    return g_installed.load();
}

} // namespace qvx
