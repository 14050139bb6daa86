/*
 * Records the key events editors receive, one line per event, and replays them later. Start
 * replaces the file and installs an application-wide event filter; the open stream itself marks a
 * recording as active, and Stop removes the filter before closing it. The filter returns false on
 * every path, so keys still reach the editor while they are recorded.
 */
#include "ide/shell/keymacrorecorder.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>

#include "ide/editor/memoview.h"
#include "ide/shell/core/keymacro.h"
#include "ui/keyadapter.h"
#include "ui/qttext.h"

namespace qvx {

KeyMacroRecorder::KeyMacroRecorder(QObject *parent) : QObject(parent) {}

KeyMacroRecorder::~KeyMacroRecorder()
{
    Stop();
}

std::string KeyMacroRecorder::Start()
{
    // Ends a recording in progress, since opening a stream that is already open would fail.
    Stop();
    if (m_fileName.empty())
        return "No macro file to record into.";
    m_out.open(m_fileName, std::ios::binary | std::ios::trunc);
    if (!m_out)
        return m_fileName + ": cannot be written";
    // Flushed at once, like each event line, so that keys recorded before a crash are not left in
    // the stream's buffer.
    m_out << kMacroHeader << '\n' << std::flush;
    qApp->installEventFilter(this);
    return {};
}

void KeyMacroRecorder::Stop()
{
    if (!m_out.is_open())
        return;
    qApp->removeEventFilter(this);
    m_out.close();
}

bool KeyMacroRecorder::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return false;
    // Only what an editor is given; a key an editor leaves to its parents is written once.
    if (!qobject_cast<MemoView *>(watched) || !m_out.is_open())
        return false;
    const auto *key = static_cast<const QKeyEvent *>(event);
    const std::string text = textBytes(key->text());
    MacroKeyEvent recorded;
    recorded.Press = event->type() == QEvent::KeyPress;
    recorded.ShortCut = shortCutFromKeyEvent(*key);
    // A bare modifier key adds nothing: each event carries the modifiers held.
    if (recorded.ShortCut == 0 && text.empty())
        return false;
    recorded.QtKey = static_cast<std::uint32_t>(key->key());
    recorded.QtModifiers = static_cast<std::uint32_t>(key->modifiers().toInt());
    recorded.Text = text;
    m_out << FormatMacroEvent(recorded) << '\n' << std::flush;
    return false;
}

std::string KeyMacroRecorder::Play(QWidget &target) const
{
    // The whole file is read before the first key is sent. Events that a running recording appends
    // during playback are therefore not played in the same run.
    const MacroFile macro = ReadMacroFile(m_fileName);
    if (!macro.Error.empty())
        return macro.Error;
    QPointer<QWidget> guard(&target); // a key may close what it was sent to
    for (const MacroKeyEvent &recorded : macro.Events) {
        if (!guard)
            break;
        QKeyEvent event(recorded.Press ? QEvent::KeyPress : QEvent::KeyRelease,
                        static_cast<int>(recorded.QtKey),
                        Qt::KeyboardModifiers::fromInt(static_cast<int>(recorded.QtModifiers)),
                        qtText(recorded.Text));
        // Delivery is synchronous: each key is fully handled before the next, so the event can
        // live on the stack and the guard shows at the next turn whether the target still exists.
        QApplication::sendEvent(guard.data(), &event);
    }
    return {};
}

} // namespace qvx
