// TOutputForm: the "Output" window with the error list (page 0, "Compiler") and the find
// results (page 1, "Find"), chosen by tabs at its bottom edge. A dockable form of the main
// window's docking manager.
#pragma once

#include "ide/docking/dockform.h"

class QAction;
class QMenu;
class QTabBar;

namespace qvx {

class SourceJumpHost;
class TErrorList;
class TFindResultsList;

class TOutputForm final : public TDockForm {
    Q_OBJECT
public:
    static constexpr int kCompilerPage = 0;
    static constexpr int kFindPage = 1;

    // Without a parent it is a stay-on-top tool window of its own.
    explicit TOutputForm(QWidget *parent = nullptr);
    // A dockable form on that docking manager.
    TOutputForm(TDockingLib &dockingLib, QWidget *parent);

    // The main window that opens files for both lists.
    void setHost(SourceJumpHost *host);

    // 0 shows the error list, 1 the find results; other pages are ignored.
    void ShowPage(int Page);
    int Page() const { return m_page; }

    TErrorList &ErrorList() const { return *m_errorList; }
    TFindResultsList &FindResults() const { return *m_findResults; }
    QTabBar &TabSet() const { return *m_tabs; }
    // The error list's pop-up menu: "Find Source Line" and "Help on this message".
    QMenu &ErrorPopup() const { return *m_errorPopup; }

    // The pop-up menu's handlers.
    void FindSourceLineClick();
    void HelpOnThisMessageClick();

private:
    void build();

    TErrorList *m_errorList;
    TFindResultsList *m_findResults;
    QTabBar *m_tabs;
    QMenu *m_errorPopup;
    int m_page = kCompilerPage;
};

} // namespace qvx
