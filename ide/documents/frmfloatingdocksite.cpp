/*
 * Hosts one client widget in a tool window that does not outlive its use: the program's close and
 * the removal of the client both end in deleteLater, so the window is freed by the event loop and
 * not inside the handler that is still running.
 */
#include "ide/documents/frmfloatingdocksite.h"

#include <QChildEvent>
#include <QCloseEvent>
#include <QVBoxLayout>

namespace qvx {

TFrmfloatingDockSite::TFrmfloatingDockSite(QWidget *owner)
    : QWidget(owner, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint |
                         Qt::WindowMinMaxButtonsHint)
{
    setObjectName(QStringLiteral("FrmfloatingDockSite"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

void TFrmfloatingDockSite::DockClient(QWidget *client)
{
    m_client = client;
    client->setParent(this, Qt::Widget);
    layout()->addWidget(client);
    client->show();
}

void TFrmfloatingDockSite::CloseByProgram()
{
    m_programClose = true;
    close();
}

void TFrmfloatingDockSite::closeEvent(QCloseEvent *event)
{
    if (!m_programClose) {
        event->ignore();
        return;
    }
    event->accept();
    deleteLater();
}

void TFrmfloatingDockSite::childEvent(QChildEvent *event)
{
    QWidget::childEvent(event);
    // Giving the client another parent arrives here as a removed child.
    if (event->removed() && m_client && event->child() == m_client.data()) {
        m_client = nullptr;
        hide();
        deleteLater();
    }
}

} // namespace qvx
