/*
 * Puts the numeric editing model behind a QLineEdit. Each edit runs through edit(), which copies
 * the widget's selection into the model, lets the model change, and shows its text and caret
 * again. Key, input method, clipboard and mouse events are caught before QLineEdit can alter the
 * text by its own rules; only moving, selecting and copying are left to it. A text that still gets
 * in through the base class is taken over by the textChanged handler.
 */
#include "ui/fnpnumericedit.h"
#include "ui/qttext.h"

#include <array>
#include <string>

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>

namespace qvx {

namespace {

// The model takes a one-byte separator; a locale whose decimal point is no plain character
// (a few write U+066B) gets the point.
char localeSeparator()
{
    // The point must be a single printable ASCII character, since the model stores one byte.
    const QString point = QLocale().decimalPoint();
    if (point.size() == 1 && point.at(0).unicode() > 0x20 && point.at(0).unicode() < 0x7f)
        return static_cast<char>(point.at(0).unicode());
    return '.';
}

// The model counts bytes of UTF-8, the widget UTF-16 units; they differ only for a text set
// from outside that is not plain ASCII.
int toModelPosition(const QString &text, int position)
{
    // In "é5" the position after the first letter is 1 for the widget and 2 for the model, because
    // that letter takes two bytes in UTF-8.
    return static_cast<int>(textBytes(text.left(position)).size());
}

int toWidgetPosition(const std::string &text, int position)
{
    return static_cast<int>(qtText(std::string_view(text).substr(0, std::size_t(position))).size());
}

// Keys QLineEdit may handle as it likes: they move the cursor, select or copy.
constexpr std::array kPassedKeys{
    QKeySequence::MoveToNextChar,       QKeySequence::MoveToPreviousChar,
    QKeySequence::MoveToNextWord,       QKeySequence::MoveToPreviousWord,
    QKeySequence::MoveToStartOfLine,    QKeySequence::MoveToEndOfLine,
    QKeySequence::MoveToStartOfBlock,   QKeySequence::MoveToEndOfBlock,
    QKeySequence::MoveToStartOfDocument, QKeySequence::MoveToEndOfDocument,
    QKeySequence::SelectNextChar,       QKeySequence::SelectPreviousChar,
    QKeySequence::SelectNextWord,       QKeySequence::SelectPreviousWord,
    QKeySequence::SelectStartOfLine,    QKeySequence::SelectEndOfLine,
    QKeySequence::SelectStartOfBlock,   QKeySequence::SelectEndOfBlock,
    QKeySequence::SelectStartOfDocument, QKeySequence::SelectEndOfDocument,
    QKeySequence::SelectAll,            QKeySequence::Copy,
};

// Editing keys of QLineEdit that would change the text behind the model's back.
constexpr std::array kSwallowedKeys{
    QKeySequence::Undo,          QKeySequence::Redo,
    QKeySequence::DeleteStartOfWord, QKeySequence::DeleteEndOfWord,
    QKeySequence::DeleteEndOfLine,   QKeySequence::DeleteCompleteLine,
};

template <std::size_t N>
bool matchesAny(QKeyEvent *event, const std::array<QKeySequence::StandardKey, N> &keys)
{
    for (const QKeySequence::StandardKey key : keys) {
        if (event->matches(key))
            return true;
    }
    return false;
}

bool isTyping(const QKeyEvent *event)
{
    // Combinations with Ctrl, Alt or Meta are commands, not typing. Keys such as Return and Tab do
    // carry a text, but it is a control character, and the loop below rejects it.
    if (event->text().isEmpty() ||
        (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    for (const QChar character : event->text()) {
        if (character.unicode() < 0x20 || character.unicode() == 0x7f)
            return false;
    }
    return true;
}

QString withShortcut(const QString &text, QKeySequence::StandardKey key)
{
    // A menu shows what follows the tab in its shortcut column. This is display only: the action
    // gets no shortcut of its own, and the key itself is handled in keyPressEvent.
    const QString shortcut = QKeySequence(key).toString(QKeySequence::NativeText);
    return shortcut.isEmpty() ? text : text + '\t' + shortcut;
}

} // namespace

NumericEdit::NumericEdit(QWidget *parent) : QLineEdit(parent), m_model(localeSeparator())
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // QLineEdit would insert a dropped text itself, past the model's rules.
    setAcceptDrops(false);
    showModel();
    // A text set through QLineEdit itself reaches the model here.
    connect(this, &QLineEdit::textChanged, this, [this](const QString &text) {
        // While showModel writes the text, the model already holds it; taking it back would move
        // the model's caret to the end before showModel has read it.
        if (m_showing)
            return;
        try {
            std::string bytes = text.toStdString();
            if (bytes != m_model.text())
                m_model.setText(std::move(bytes));
        } catch (...) {
        }
    });
}

// The order matters: the user may have moved the cursor or selection since the last edit, so the
// widget's state must reach the model before the operation, and the result is shown only
// afterwards. Exceptions stop here because they must not pass through Qt's event handling.
template <class Operation>
void NumericEdit::edit(Operation &&operation)
{
    try {
        takeWidgetState();
        operation();
        showModel();
    } catch (...) {
        // A slot or event handler: the text stays as the widget shows it.
    }
}

void NumericEdit::takeWidgetState()
{
    const QString shown = QLineEdit::text();
    // Without a selection selectionStart() is -1, so the cursor position stands for both ends.
    const int start = hasSelectedText() ? selectionStart() : cursorPosition();
    const int end = hasSelectedText() ? selectionEnd() : start;
    const int modelStart = toModelPosition(shown, start);
    m_model.setSelection(modelStart, toModelPosition(shown, end) - modelStart);
}

void NumericEdit::showModel()
{
    const std::string &text = m_model.text();
    const QString shown = qtText(text);
    m_showing = true;
    // An unchanged text is not set again, which avoids resetting the line edit for a mere caret
    // move. When it is set, QLineEdit moves its cursor to the end, so the selection has to be
    // restored after this step.
    if (shown != QLineEdit::text())
        QLineEdit::setText(shown);
    m_showing = false;
    const int start = toWidgetPosition(text, m_model.selectionStart());
    const int end = toWidgetPosition(text, m_model.selectionStart() + m_model.selectionLength());
    if (end > start)
        setSelection(start, end - start);
    else
        setCursorPosition(start);
}

void NumericEdit::setDecimals(int decimals)
{
    edit([&] { m_model.setDecimals(decimals); });
}

void NumericEdit::setValue(double value)
{
    edit([&] { m_model.setValue(value); });
}

// QLineEdit::setText is not virtual: a call through a base pointer does not come here but reaches
// the model through the textChanged handler.
void NumericEdit::setText(const QString &text)
{
    edit([&] { m_model.setText(text.toStdString()); });
}

QSize NumericEdit::sizeHint() const
{
    // The width is fixed whatever the text; only the height follows the font and style.
    return {kDefaultWidth, QLineEdit::sizeHint().height()};
}

void NumericEdit::cut()
{
    edit([this] {
        const std::string selected = m_model.cut();
        // The model returns nothing for an empty selection or a read-only text, and then the
        // clipboard keeps its content.
        if (!selected.empty())
            QGuiApplication::clipboard()->setText(qtText(selected));
    });
}

void NumericEdit::paste()
{
    pasteText(QGuiApplication::clipboard()->text());
}

void NumericEdit::pasteText(const QString &text)
{
    edit([&] { m_model.paste(text.toStdString()); });
}

void NumericEdit::typeText(const QString &text)
{
    // The whole string is one edit: each character continues from the caret the previous one left
    // in the model, and the widget is refreshed once at the end.
    edit([&] {
        for (const QChar character : text)
            m_model.typeChar(character.unicode());
    });
}

void NumericEdit::deleteSelection()
{
    edit([this] { m_model.deleteSelection(); });
}

// Returns true when the key is used up, even if the text did not change. The named commands are
// tested before plain typing. Backspace is compared by key code, so Shift+Backspace deletes as
// well, while combinations with Ctrl, Alt or Meta go on to the later tests.
bool NumericEdit::handleEditingKey(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Cut)) {
        cut();
    } else if (event->matches(QKeySequence::Paste)) {
        paste();
    } else if (event->matches(QKeySequence::Delete)) {
        edit([this] { m_model.deleteForward(); });
    } else if (event->key() == Qt::Key_Backspace &&
               !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        edit([this] { m_model.backspace(); });
    } else if (matchesAny(event, kSwallowedKeys)) {
        // Taken, and nothing happens.
    } else if (isTyping(event)) {
        typeText(event->text());
    } else {
        return false;
    }
    return true;
}

void NumericEdit::keyPressEvent(QKeyEvent *event)
{
    try {
        if (handleEditingKey(event)) {
            event->accept();
            return;
        }
        // Return, Enter and Escape go to QLineEdit for its own handling, such as the returnPressed
        // signal.
        const int key = event->key();
        if (matchesAny(event, kPassedKeys) || key == Qt::Key_Return || key == Qt::Key_Enter ||
            key == Qt::Key_Escape) {
            QLineEdit::keyPressEvent(event);
            return;
        }
        // Other keys are not given to QLineEdit, which might edit with them; ignoring the event
        // offers it to the parent widget.
        event->ignore();
    } catch (...) {
        event->ignore();
    }
}

void NumericEdit::inputMethodEvent(QInputMethodEvent *event)
{
    // Only committed text is typed. Text still being composed is not displayed, since the event
    // never reaches QLineEdit.
    if (!event->commitString().isEmpty())
        typeText(event->commitString());
    event->accept();
}

void NumericEdit::focusInEvent(QFocusEvent *event)
{
    // The base class runs first because it may set a selection or cursor of its own. With the left
    // button down the focus came from a click, which should place the caret rather than select
    // everything.
    QLineEdit::focusInEvent(event);
    if (m_autoSelect && !(QGuiApplication::mouseButtons() & Qt::LeftButton))
        selectAll();
}

void NumericEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // A menu opening over the box or another program taking the screen is no leaving.
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason)
        return;
    // The signal only reports; the text and the focus stay as they are. The default limits, 0 and
    // 0, are equal and so set no range. The try block also covers what a connected slot throws.
    try {
        if (m_model.isOutOfRange())
            emit invalidEntry();
    } catch (...) {
    }
}

void NumericEdit::mouseReleaseEvent(QMouseEvent *event)
{
    // The X11 selection pasted by the middle button goes through the model like any paste.
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (event->button() == Qt::MiddleButton && clipboard->supportsSelection()) {
        try {
            // The cursor goes to the click first, because edit() takes the caret from the widget.
            // This also drops any selection, so the text is inserted there and replaces nothing.
            setCursorPosition(cursorPositionAt(event->position().toPoint()));
            pasteText(clipboard->text(QClipboard::Selection));
        } catch (...) {
        }
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

// Builds the menu without showing it. Which actions are enabled is decided now, from the
// selection, the clipboard and the read-only state, so a menu serves for one opening. The object
// names, unlike the captions, do not change with the translation.
QMenu *NumericEdit::createContextMenu()
{
    auto *menu = new QMenu(this);
    const bool editable = !isReadOnly();
    const bool selected = hasSelectedText();

    QAction *cutAction = menu->addAction(withShortcut(tr("Cu&t"), QKeySequence::Cut));
    cutAction->setObjectName("edit-cut");
    cutAction->setEnabled(editable && selected);
    // Cut, paste and delete are connected to this class's own methods, so the menu edits through
    // the model just as the keys do.
    connect(cutAction, &QAction::triggered, this, &NumericEdit::cut);

    QAction *copyAction = menu->addAction(withShortcut(tr("&Copy"), QKeySequence::Copy));
    copyAction->setObjectName("edit-copy");
    copyAction->setEnabled(selected);
    connect(copyAction, &QAction::triggered, this, &QLineEdit::copy);

    QAction *pasteAction = menu->addAction(withShortcut(tr("&Paste"), QKeySequence::Paste));
    pasteAction->setObjectName("edit-paste");
    pasteAction->setEnabled(editable && !QGuiApplication::clipboard()->text().isEmpty());
    connect(pasteAction, &QAction::triggered, this, &NumericEdit::paste);

    QAction *deleteAction = menu->addAction(tr("Delete"));
    deleteAction->setObjectName("edit-delete");
    deleteAction->setEnabled(editable && selected);
    connect(deleteAction, &QAction::triggered, this, &NumericEdit::deleteSelection);

    menu->addSeparator();
    QAction *selectAllAction =
        menu->addAction(withShortcut(tr("Select All"), QKeySequence::SelectAll));
    selectAllAction->setObjectName("select-all");
    selectAllAction->setEnabled(!QLineEdit::text().isEmpty());
    connect(selectAllAction, &QAction::triggered, this, &QLineEdit::selectAll);
    return menu;
}

void NumericEdit::contextMenuEvent(QContextMenuEvent *event)
{
    try {
        QMenu *menu = createContextMenu();
        // popup() returns at once, so the menu must outlive this function and delete itself when
        // it closes.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(event->globalPos());
    } catch (...) {
    }
    event->accept();
}

void NumericEdit::changeEvent(QEvent *event)
{
    // QLineEdit sends this event when its read-only flag changes; copying the flag here keeps the
    // model from editing a text the widget has locked.
    if (event->type() == QEvent::ReadOnlyChange)
        m_model.setReadOnly(isReadOnly());
    QLineEdit::changeEvent(event);
}

} // namespace qvx
