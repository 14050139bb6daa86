// The dock widgets of the docking manager on the main window: DockShell, the base, and
// FormShell, the shell of a form that sits alone on a panel or floats. The hosts derive from
// DockShell too. A shell's own visibility is the model's; it is on the screen only while its
// panel is open or it floats.
#pragma once

#include "common/exportframe.h"

#include <string>

#include <QDockWidget>

#include "common/zdwdbg.h"
#include "ide/docking/core/docklayout.h"

class QTabWidget;

namespace qvx {

class TDockingLib;

// The page control whose page the widget is, or none.
QTabWidget *PageControlOf(const QWidget *widget);

class DockShell : public QDockWidget {
    Q_OBJECT
public:
    DockShell(TDockingLib &lib, QWidget *mainForm);

    TDockingLib &Lib() const { return m_lib; }
    // Shown in the model (a collapsed panel hides it from the screen, not from the model).
    virtual bool ClientVisible() const = 0;
    // Placed on the main window's areas or floating (not a dormant shell or a freed host).
    bool Attached = false;
    // Being freed: no longer found by number.
    bool Closing = false;
    // Split from the client before it on its panel.
    DockOrientation Orientation = DockOrientation::None;

    // What a drag of the grabber moves: the form of a form's shell, a host itself.
    virtual QWidget *DragClient() { return this; }
    // The grabber runs down the left edge (windows on the bottom panel) or across the top.
    void SetVerticalGrabber(bool vertical);
    // The close request of the window (its grabber's close button, or a close event).
    virtual void CloseClicked() = 0;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    TDockingLib &m_lib;
};

class FormShell final : public DockShell {
    Q_OBJECT
public:
    FormShell(TDockingLib &lib, QWidget *mainForm, QWidget *form);
    QWidget *Form() const { return m_form; }
    bool ClientVisible() const override;
    QWidget *DragClient() override { return m_form; }
    void CloseClicked() override;
    // The size the form had when it last floated.
    QSize UndockedSize;

private:
    QWidget *m_form;
};

} // namespace qvx
