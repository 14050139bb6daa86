// The main window's application events: an application event filter that sends help requests
// to the message help, refreshes the status bar when Insert is released, and gives Escape and
// Ctrl+Tab their IDE-wide meaning.
//
// Escape is decided once, on its first key press (the dialogs act on the press, so a decision
// on the release would come after a dialog had already closed and act a second time): a
// dialog, modal or not, cancels itself as Qt's dialogs do; the floating Output window closes;
// with the main window active the visible Output window closes, the key consumed unless the
// ribbon has the focus, which then gets its Escape as well. A pop-up (the completion list, a
// menu) and a mouse drag keep their Escape.
#pragma once

#include <cstdint>

#include <QEvent>
#include <QObject>

class QWidget;

namespace qvx {

class Tfzdwmain;

// A help request of the application with its context number.
class HelpContextEvent final : public QEvent {
public:
    explicit HelpContextEvent(std::uint16_t context) : QEvent(type()), m_context(context) {}
    static QEvent::Type type();
    std::uint16_t Context() const { return m_context; }

private:
    std::uint16_t m_context;
};

class AppEvents final : public QObject {
    Q_OBJECT
public:
    // Installed on the application for the main window's life.
    explicit AppEvents(Tfzdwmain &main);
    ~AppEvents() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // True when the key is consumed.
    bool escape(QWidget *active);
    bool nextTab();

    Tfzdwmain &m_main;
    int m_swallowRelease = 0; // the Qt key whose press was consumed
};

} // namespace qvx
