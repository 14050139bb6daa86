// The one way the program asks a person something: message boxes, questions, a one-line
// prompt, a check list and the file and folder dialogs. Code reaches the current implementation through
// dialogs(); the program installs the Qt one, tests a scripted answerer, and a program
// without a screen answers on its own (headless).
//
// Texts are UTF-8 bytes and file names are paths as the file system spells them, so that
// names which are not valid UTF-8 come back unchanged.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/core/checklist.h"

namespace qvx {

// The icon of a box; Plain has none.
enum class MessageKind { Error, Warning, Information, Question, Plain };

// One button of a message box. None is the answer of a box closed without a button.
enum class MessageButton : std::uint16_t {
    None = 0,
    Ok = 1 << 0,
    Cancel = 1 << 1,
    Yes = 1 << 2,
    No = 1 << 3,
    Abort = 1 << 4,
    Retry = 1 << 5,
    Ignore = 1 << 6,
    YesToAll = 1 << 7,
    NoToAll = 1 << 8,
};

// A set of buttons.
class MessageButtons {
public:
    constexpr MessageButtons() = default;
    constexpr MessageButtons(MessageButton button) : m_bits(static_cast<std::uint16_t>(button)) {}

    constexpr bool has(MessageButton button) const
    {
        return button != MessageButton::None && (m_bits & static_cast<std::uint16_t>(button));
    }
    constexpr bool empty() const { return m_bits == 0; }
    constexpr std::uint16_t bits() const { return m_bits; }
    friend constexpr MessageButtons operator|(MessageButtons a, MessageButtons b)
    {
        MessageButtons both;
        both.m_bits = a.m_bits | b.m_bits;
        return both;
    }
    friend constexpr bool operator==(MessageButtons, MessageButtons) = default;

private:
    std::uint16_t m_bits = 0;
};

constexpr MessageButtons operator|(MessageButton a, MessageButton b)
{
    return MessageButtons(a) | MessageButtons(b);
}

// The buttons in the order a box shows them.
std::vector<MessageButton> buttonsInOrder(MessageButtons buttons);
// A box always has a button: an empty set means OK.
MessageButtons shownButtons(MessageButtons buttons);
// The button that answers when the person just presses Enter: the given default when the box
// shows it, else the first button shown (as a Windows box does).
MessageButton effectiveDefault(MessageButtons buttons, MessageButton defaultButton);
// "OK", "Cancel", "Yes", ... ("none" for None).
std::string_view buttonName(MessageButton button);
// The caption of a box that was given none: "Error", "Warning", "Information", "Confirm",
// and none for a plain box.
std::string_view kindCaption(MessageKind kind);
// A chosen folder as folder texts are written: ending in '/'.
std::string asFolderText(std::string folder);

struct QuestionBox {
    std::string text{};
    std::string caption{}; // empty: the kind's caption
    MessageButtons buttons = MessageButton::Yes | MessageButton::No;
    MessageButton defaultButton = MessageButton::None; // None: the first button shown
    MessageKind kind = MessageKind::Question;          // the icon
};

// An open or save dialog. The filter is written as the design writes it:
// "Source Code|*.c;*.h|All files|*.*" (description, patterns, description, patterns ...).
struct FileDialogRequest {
    std::string caption{};
    std::string folder{};     // where the dialog starts; empty: wherever it likes
    std::string fileName{};   // the name it offers
    std::string filter{};
    int filterIndex = 1;      // 1-based entry of the filter chosen at first
    std::string defaultExt{}; // added to a typed name without one ("c", no dot)
    bool multiSelect = false; // open only
};

struct FileDialogResult {
    std::vector<std::string> files{}; // one unless multiSelect; never empty
    int filterIndex = 1;              // the filter entry chosen at the end, 1-based
};

class Dialogs {
public:
    virtual ~Dialogs() = default;

    virtual void error(std::string_view text, std::string_view caption = {}) = 0;
    virtual void warning(std::string_view text, std::string_view caption = {}) = 0;
    virtual void information(std::string_view text, std::string_view caption = {}) = 0;
    virtual MessageButton question(const QuestionBox &box) = 0;
    // A one-line text; nothing when cancelled.
    virtual std::optional<std::string> prompt(std::string_view caption, std::string_view label,
                                              std::string_view initialText) = 0;
    // A list of entries to tick, confirmed with "Continue": one tick per entry, or nothing
    // when the dialog was closed any other way.
    virtual std::optional<std::vector<bool>> checkList(std::string_view caption,
                                                       const std::vector<CheckListEntry> &entries) = 0;
    virtual std::optional<FileDialogResult> openFile(const FileDialogRequest &request) = 0;
    // Asks before overwriting an existing file.
    virtual std::optional<FileDialogResult> saveFile(const FileDialogRequest &request) = 0;
    // A folder text ending in '/'; nothing when cancelled.
    virtual std::optional<std::string> chooseFolder(std::string_view caption,
                                                    std::string_view initialFolder) = 0;
};

// The folders the open and save dialogs list beside the files (the user's places), in order.
// One list for the whole program; empty: the dialog's own choice.
void setSidebarFolders(std::vector<std::string> folders);
std::vector<std::string> sidebarFolders();

// The current implementation: the one installed, else the headless one when the program has
// no screen a person can see (or no QApplication at all), else the Qt one.
Dialogs &dialogs();
// Installs an implementation (not owned; nullptr goes back to the default).
void setDialogs(Dialogs *implementation);
Dialogs *installedDialogs();

// Installs an implementation for a scope and puts the previous one back.
class ScopedDialogs {
public:
    explicit ScopedDialogs(Dialogs &implementation) : m_previous(installedDialogs())
    {
        setDialogs(&implementation);
    }
    ~ScopedDialogs() { setDialogs(m_previous); }
    ScopedDialogs(const ScopedDialogs &) = delete;
    ScopedDialogs &operator=(const ScopedDialogs &) = delete;

private:
    Dialogs *m_previous;
};

} // namespace qvx
