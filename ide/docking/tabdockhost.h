// TTabDockHost ("TabDockHost"): a dock widget whose page control PageControl1 holds forms as
// pages. Its host number is kept on the page control ("tag"). It docks on a panel or floats.
#pragma once

#include <vector>

#include "ide/docking/dockshell.h"

class QTabWidget;

namespace qvx {

class TTabDockHost final : public DockShell {
    Q_OBJECT
public:
    // number 0 takes the next one of the class's counter.
    TTabDockHost(TDockingLib &lib, QWidget *mainForm, int number);

    static HostNumbers &Numbers();
    static void ReserveTag(int number) { Numbers().ReserveTag(number); }

    int Number() const;
    QTabWidget &PageControl1() const { return *m_pages; }
    std::vector<QWidget *> Clients() const;
    int VisibleClientCount() const;

    bool ClientVisible() const override { return Shown; }
    // The host's own visibility in the model.
    bool Shown = false;

    void AddClient(QWidget *form, bool visible);
    void RemoveClient(QWidget *form);
    // The visible clients' captions other than excluded, joined by ", ".
    void UpdateCaption(QWidget *excluded = nullptr);
    void PageControl1Change(int index);
    // Whether client may become a page: a dock form that is not a page already and that the
    // current page's form does not refuse.
    bool PageControl1GetSiteInfo(const QWidget *client) const;
    void CloseClicked() override;

private:
    QTabWidget *m_pages;
};

} // namespace qvx
