/*
 * Builds the output window, in which an error list and a find-results list share one area and a
 * tab bar picks the visible one. Both constructors go through build, which creates the lists, tabs
 * and pop-up menu and then shows the compiler page. A tab click and a call from the program both
 * end in ShowPage, which keeps the page number, the tab and the visible list in step.
 */
#include "ide/build/outputform.h"

#include <cmath>

#include <QMenu>
#include <QScreen>
#include <QSignalBlocker>
#include <QTabBar>
#include <QVBoxLayout>

#include "ide/build/core/errorjump.h"
#include "ide/build/errorlist.h"
#include "ide/build/findresultslist.h"
#include "ide/build/listtext.h"

namespace qvx {

TOutputForm::TOutputForm(QWidget *parent) : TDockForm(parent)
{
    build();
}

TOutputForm::TOutputForm(TDockingLib &dockingLib, QWidget *parent) : TDockForm(dockingLib, parent)
{
    build();
}

void TOutputForm::build()
{
    m_errorList = new TErrorList(this);
    m_findResults = new TFindResultsList(this);
    m_tabs = new QTabBar(this);
    m_errorPopup = new QMenu(this);
    setObjectName(QStringLiteral("OutputForm"));
    setWindowTitle(QStringLiteral("Output"));
    if (!parentWidget())
        setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Both lists get the same stretch, but a hidden widget takes no room in a layout, so the
    // visible one fills the area.
    layout->addWidget(m_errorList, 1);
    layout->addWidget(m_findResults, 1);
    layout->addWidget(m_tabs);

    m_tabs->setShape(QTabBar::RoundedSouth);
    m_tabs->addTab(QStringLiteral("Compiler"));
    m_tabs->addTab(QStringLiteral("Find"));
    connect(m_tabs, &QTabBar::currentChanged, this,
            [this](int index) { guardedSlot("TOutputForm tab", [&] { ShowPage(index); }); });

    m_errorPopup->addAction(QStringLiteral("Find Source Line"), this,
                            [this] { guardedSlot("Find Source Line", [this] { FindSourceLineClick(); }); });
    m_errorPopup->addAction(QStringLiteral("Help on this message"), this, [this] {
        guardedSlot("Help on this message", [this] { HelpOnThisMessageClick(); });
    });
    m_errorList->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_errorList, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        // The position arrives in the coordinates of the list's viewport, while popup needs screen
        // coordinates.
        guardedSlot("TErrorList pop-up", [&] { m_errorPopup->popup(m_errorList->viewport()->mapToGlobal(at)); });
    });

    ShowPage(kCompilerPage);
    // A tenth of the screen height is the least height: 1080 pixels give 108.
    if (const QScreen *shown = screen())
        setMinimumHeight(static_cast<int>(std::lround(shown->geometry().height() / 10.0)));
}

void TOutputForm::setHost(SourceJumpHost *host)
{
    m_errorList->setHost(host);
    m_findResults->setHost(host);
}

void TOutputForm::ShowPage(int Page)
{
    if (Page != kCompilerPage && Page != kFindPage)
        return;
    m_page = Page;
    {
        // Without the blocker, setting the tab would emit currentChanged and enter ShowPage a
        // second time.
        const QSignalBlocker quiet(m_tabs);
        m_tabs->setCurrentIndex(Page);
    }
    m_errorList->setVisible(Page == kCompilerPage);
    m_findResults->setVisible(Page == kFindPage);
}

void TOutputForm::FindSourceLineClick()
{
    // The menu also opens with no line selected; the index is then negative and the command does
    // nothing.
    if (m_errorList->SelectedIndex() >= 0)
        m_errorList->GotoError();
}

void TOutputForm::HelpOnThisMessageClick()
{
    const int selected = m_errorList->SelectedIndex();
    if (selected >= 0)
        ShowErrorLineHelp(m_errorList->LineAt(selected));
}

} // namespace qvx
