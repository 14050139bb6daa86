// TFrmfloatingDockSite: the floating host of an undocked editor pane, a sizeable stay-on-top
// tool window. The user cannot close it; closed by the program it frees itself, and it frees
// itself when its client is taken out of it.
#pragma once

#include <QPointer>
#include <QWidget>

namespace qvx {

class TFrmfloatingDockSite final : public QWidget {
    Q_OBJECT
public:
    explicit TFrmfloatingDockSite(QWidget *owner = nullptr);

    // The client fills the site.
    void DockClient(QWidget *client);
    QWidget *Client() const { return m_client; }
    // The program's close; any other (the user's) is refused.
    void CloseByProgram();

protected:
    void closeEvent(QCloseEvent *event) override;
    void childEvent(QChildEvent *event) override;

private:
    QPointer<QWidget> m_client;
    bool m_programClose = false;
};

} // namespace qvx
