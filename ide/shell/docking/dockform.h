// TDockForm: the base of the IDE's tool windows (the Output window, the debugger window and the
// debug windows), which the docking manager docks on the main window's panels, in tab and
// side-by-side hosts, or lets float.
#pragma once

#include <functional>

#include <QWidget>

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

    // Fires OnDockShow with the form as sender.
    void FormShowNotify();

    TDockingLib *DockingLib = nullptr;
    // A form dropped on this one is docked by the platform's default handling.
    bool DefaultDocking = false;
    // Fired when the form is shown or its tab becomes active; the sender is given.
    std::function<void(QObject *sender)> OnDockShow;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
};

} // namespace qvx
