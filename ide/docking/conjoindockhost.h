// TConjoinDockHost ("ConjoinDockHost"): a dock widget that places its clients side by side by
// alignment, with splitters between them, each client under a grabber of its own. Its host
// number is kept on the host.
#pragma once

#include <vector>

#include "ide/docking/dockshell.h"

class QSplitter;

namespace qvx {

class TConjoinDockHost final : public DockShell {
    Q_OBJECT
public:
    // number 0 takes the next one of the class's counter.
    TConjoinDockHost(TDockingLib &lib, QWidget *mainForm, int number);

    static HostNumbers &Numbers();
    static void ReserveTag(int number) { Numbers().ReserveTag(number); }

    int Number() const { return m_number; }
    // The clients in the order they came.
    const std::vector<QWidget *> &Clients() const { return m_clients; }
    int VisibleClientCount() const;

    bool ClientVisible() const override { return Shown; }
    bool Shown = false;

    // Left and top go before the others, right, bottom and the rest after them.
    void AddClient(QWidget *form, DockAlign align, bool visible);
    void RemoveClient(QWidget *form);
    void UpdateConjoinCaption(QWidget *excluded = nullptr);
    // Where a client sits in the host, with its grabber.
    QRect ClientBounds(const QWidget *form) const;
    // Accepts dock forms.
    bool FormGetSiteInfo(const QWidget *client) const;
    // The clients share the host evenly again.
    void ResetBounds();
    void CloseClicked() override;

private:
    int m_number;
    QSplitter *m_root;
    std::vector<QWidget *> m_clients;
};

} // namespace qvx
