/*
 * Keeps dock forms as pages of a tab widget, which is also the record of the host: its number, its
 * clients and their visibility are read from it on demand. A client can be a page while its tab is
 * hidden, so the two counts may differ. Adding or removing a client does not touch the window
 * title; UpdateCaption has to be called for that.
 */
#include "ide/docking/tabdockhost.h"

#include <QTabWidget>

#include "ide/docking/dockform.h"
#include "ide/docking/dockinglib.h"
#include "ide/docking/docktitlebar.h"

namespace qvx {

HostNumbers &TTabDockHost::Numbers()
{
    // One counter shared by all hosts, built on first use.
    static HostNumbers numbers;
    return numbers;
}

TTabDockHost::TTabDockHost(TDockingLib &lib, QWidget *mainForm, int number)
    : DockShell(lib, mainForm), m_pages(new QTabWidget(this))
{
    // A given number is reported to the same counter that supplies the automatic ones. Number 3
    // names the host TabDockHost3.
    if (number <= 0)
        number = Numbers().Next();
    else
        ReserveTag(number);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    m_pages->setProperty("tag", number);
    m_pages->setTabPosition(QTabWidget::South);
    setObjectName(QStringLiteral("TabDockHost%1").arg(number));
    setWidget(m_pages);
    InstallPageDrag(*m_pages, lib);
    connect(m_pages, &QTabWidget::currentChanged, this,
            [this](int index) { guardedSlot("PageControl1Change", [&] { PageControl1Change(index); }); });
}

int TTabDockHost::Number() const
{
    return m_pages->property("tag").toInt();
}

std::vector<QWidget *> TTabDockHost::Clients() const
{
    std::vector<QWidget *> clients;
    for (int index = 0; index < m_pages->count(); ++index)
        clients.push_back(m_pages->widget(index));
    return clients;
}

int TTabDockHost::VisibleClientCount() const
{
    int visible = 0;
    for (int index = 0; index < m_pages->count(); ++index)
        visible += m_pages->isTabVisible(index) ? 1 : 0;
    return visible;
}

void TTabDockHost::AddClient(QWidget *form, bool visible)
{
    // The tab widget becomes the form's parent. The first page of an empty tab widget becomes
    // current at once, so PageControl1Change can run inside this call, before the tab's visibility
    // is set.
    const int index = m_pages->addTab(form, form->windowTitle());
    m_pages->setTabVisible(index, visible);
    if (visible)
        m_pages->setCurrentIndex(index);
}

void TTabDockHost::RemoveClient(QWidget *form)
{
    const int index = m_pages->indexOf(form);
    if (index < 0)
        return;
    // removeTab does not delete the page. Clearing the parent then leaves the form a hidden
    // top-level widget that the host no longer destroys.
    m_pages->removeTab(index);
    form->setParent(nullptr);
}

void TTabDockHost::UpdateCaption(QWidget *excluded)
{
    std::vector<CaptionClient> clients;
    for (int index = 0; index < m_pages->count(); ++index)
        clients.push_back({m_pages->widget(index)->windowTitle().toStdString(), m_pages->isTabVisible(index)});
    // indexOf gives -1 for null or a widget that is no page, which matches no client, so none is
    // left out.
    const QString caption = QString::fromStdString(JoinCaptions(clients, m_pages->indexOf(excluded)));
    if (caption != windowTitle())
        setWindowTitle(caption);
}

void TTabDockHost::PageControl1Change(int index)
{
    // The index is -1 once the last page is gone; widget() then returns null and no handler runs.
    auto *form = qobject_cast<TDockForm *>(m_pages->widget(index));
    if (form && form->OnDockShow)
        form->OnDockShow(m_pages);
}

bool TTabDockHost::PageControl1GetSiteInfo(const QWidget *client) const
{
    auto *form = qobject_cast<TDockForm *>(const_cast<QWidget *>(client));
    if (!form || m_pages->indexOf(form) >= 0)
        return false;
    // An empty host has no current page and so nobody to refuse: it takes any dock form.
    auto *current = qobject_cast<TDockForm *>(m_pages->currentWidget());
    return !(current && current->RefuseTabDock(form));
}

void TTabDockHost::CloseClicked()
{
    Lib().TabHostFormClose(*this);
}

} // namespace qvx
