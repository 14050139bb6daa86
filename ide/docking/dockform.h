// TDockForm: the base of the IDE's tool windows (the Output window, the debugger window and the
// debug windows), which the docking manager docks on the main window's panels, in tab and
// side-by-side hosts, or lets float.
#pragma once

#include <functional>

#include <QRect>
#include <QWidget>

#include "ide/docking/core/docklayout.h"

namespace qvx {

class TDockingLib;

class TDockForm : public QWidget {
    Q_OBJECT
public:
    // A plain form, not dockable.
    explicit TDockForm(QWidget *parent = nullptr);
    // A dockable form on that docking manager (CreateDockable).
    TDockForm(TDockingLib &dockingLib, QWidget *parent);

    // The form is being closed (it only hides): the hosts and panels around it follow.
    virtual void DockClose();
    // True keeps client from being docked into the tab host showing this form.
    virtual bool RefuseTabDock(QWidget *client);
    // When the form is a page of a page control: shows it and selects its page (true).
    virtual bool ShowInHost();
    // Called for a stored host "custom"; true when the form put itself there.
    virtual bool RestoreCustomDock(int top, int left, int height, int width, int hostTag,
                                   bool visible);

    // Used when DefaultDocking is set: whether client may be docked into this form, and the
    // docking itself. The base takes nothing; the debugger window puts clients on its pages.
    virtual bool AcceptsDefaultDock(QWidget *client);
    virtual void DefaultDockDrop(QWidget *client);

    // Fires OnDockShow with the form as sender.
    void FormShowNotify();

    // The zone of a point in client coordinates, with the rectangle to show in screen
    // coordinates.
    DockAlign GetDockZone(QRect &shown, QPoint point) const;
    // Whether client (a dock form or a tab host) may be dropped at the screen point, and where.
    bool FormDockOver(const QWidget *client, QPoint global, QRect &shown) const;

    TDockingLib *DockingLib = nullptr;
    // A form dropped on this one is docked by the platform's default handling.
    bool DefaultDocking = false;
    // Fired when the form is shown or its tab becomes active; the sender is given.
    std::function<void(QObject *sender)> OnDockShow;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
};

// The kind of window the editor area's dock site takes: the floating editor windows.
class FloatingEditorWindowKind {
public:
    virtual ~FloatingEditorWindowKind() = default;
};
bool IsFloatingEditorWindow(const QWidget *widget);

} // namespace qvx
