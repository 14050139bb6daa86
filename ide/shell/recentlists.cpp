// The recent lists of the main window: the File pop-up with its recent projects and files, the
// classic menus' "Reopen" file and project menus, and the recent-projects pop-up under the
// ribbon's Project button. [reopen-mru] holds the pop-up's lists and fills the "Reopen" file
// menu; [reopen-prj-mru] fills both project menus and is written from the pop-up menu.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>

#include "common/exportframe.h"
#include "ide/shell/filepopup.h"
#include "ide/shell/mrumenu.h"
#include "ide/shell/shellseams.h"
#include "ide/shell/toolbarbutton.h"
#include "ide/shell/zdwmain.h"
#include "ui/actionbinding.h"
#include "ui/ribbonbar.h"

namespace qvx {

namespace {

constexpr const char *kFileSection = "reopen-mru";
constexpr const char *kProjectSection = "reopen-prj-mru";
constexpr int kStart = 0;

// The caption must match exactly, ampersand included. Null means that no top entry has it, or that
// the entry carries no menu.
QMenu *classicMenu(QMenuBar &bar, const QString &caption)
{
    for (QAction *top : bar.actions()) {
        if (top->text() == caption)
            return top->menu();
    }
    return nullptr;
}

// Attach comes first, then CreateFilePopUp; loading, saving and adding do nothing until the pop-up
// exists. A non-null m_popUp thus also proves that m_main and m_projectPopUp are set, while the
// two classic menus may be missing and are tested one by one.
class FilePopUpRecentLists final : public RecentListsSeam {
public:
    void Attach(Tfzdwmain &main) override
    {
        // Set before the reopenMenu calls below, which reach the menu bar through it.
        m_main = &main;
        m_projectPopUp = new QMenu(&main);
        m_projectPopUp->setObjectName(QStringLiteral("ProjReopen"));
        m_fileReopen = reopenMenu(QStringLiteral("&File"), "FileReopen");
        m_projectReopen = reopenMenu(QStringLiteral("&Project"), "ProjectReopen");
        // The ribbon's Project button drops the recent projects down.
        QAction *open = main.ActionBinding().qaction("ActionProjectOpen");
        // The button is found by its default action, not by name, and each one that matches shares
        // the same menu.
        for (QToolButton *button : main.Ribbon().findChildren<QToolButton *>()) {
            if (button->defaultAction() != open)
                continue;
            button->setMenu(m_projectPopUp);
            // In this mode a click on the button still triggers its action; only the arrow part
            // opens the menu.
            button->setPopupMode(QToolButton::MenuButtonPopup);
            ShapeRibbonButton(*button);
        }
    }

    void CreateFilePopUp(TActionList &, const std::vector<std::string> &names) override
    {
        if (!m_main)
            return;
        ActionListBinding &binding = m_main->ActionBinding();
        TmenuWindowSettings settings;
        settings.ExitAction = binding.qaction("ActionFileExit");
        settings.Caption = "File";
        m_popUp = new TFrmQVXPopUp(m_main, settings);
        for (const std::string &name : names) {
            // An empty name stands for a separator: "ActionFileNew", "", "ActionFileExit" gives a
            // button with a drop-down, a line and a plain button.
            if (name.empty()) {
                m_popUp->AddSeparator();
                continue;
            }
            QMenu *dropDown = nullptr;
            if (name == "ActionFileNew" || name == "ActionFileOpen")
                dropDown = m_main->categoryMenu(name == "ActionFileNew" ? "New" : "Open", m_popUp);
            m_popUp->AddCommandButton(*binding.qaction(name), dropDown);
        }
    }

    void LoadRecentLists(IniFile &settings) override
    {
        if (!m_popUp)
            return;
        LoadMruMenu(*m_projectPopUp, kProjectSection, settings, projectHandler(), kStart);
        if (m_projectReopen)
            LoadMruMenu(*m_projectReopen, kProjectSection, settings, projectHandler(), kStart);
        // The pop-up and the classic file menu read the same section but get different handlers,
        // so a click in each opens the file with a different flag.
        m_popUp->LoadRecentLists(settings, kFileSection, panelFileHandler());
        if (m_fileReopen)
            LoadMruMenu(*m_fileReopen, kFileSection, settings, fileHandler(), kStart);
    }

    void SaveRecentLists(IniFile &settings) override
    {
        if (!m_popUp)
            return;
        // The classic Reopen menus are not written: they are loaded from the same sections and
        // receive the same additions as the lists saved here.
        m_popUp->SaveRecentLists(settings, kFileSection);
        SaveMruMenu(*m_projectPopUp, kProjectSection, settings, kStart);
    }

    void AddRecentFile(const std::string &path) override
    {
        if (!m_popUp)
            return;
        m_popUp->AddRecentFile(path, panelFileHandler());
        if (m_fileReopen)
            AddMruMenuItem(*m_fileReopen, path, kStart, fileHandler());
    }

    void AddRecentProject(const std::string &path) override
    {
        if (!m_popUp)
            return;
        // The pop-up's own project list and the project menus are saved under different sections,
        // so a new project has to be added to both to keep them in step.
        m_popUp->AddRecentProject(path, projectHandler());
        AddMruMenuItem(*m_projectPopUp, path, kStart, projectHandler());
        if (m_projectReopen)
            AddMruMenuItem(*m_projectReopen, path, kStart, projectHandler());
    }

    void ApplyWindowStyle(const WindowStyle &style) override
    {
        if (m_popUp)
            m_popUp->ApplyPanelStyle(style);
    }

    TFrmQVXPopUp *FilePopUp() override { return m_popUp; }

private:
    QMenu *reopenMenu(const QString &topCaption, const char *name)
    {
        // Without that top menu there is no Reopen menu, and the null result is kept in the member
        // for the later tests.
        QMenu *top = classicMenu(m_main->ClassicMenuBar(), topCaption);
        if (!top)
            return nullptr;
        // The top menu is the parent and frees the new menu; the member is only a plain pointer to
        // it.
        auto *menu = new QMenu(QStringLiteral("&Reopen"), top);
        menu->setObjectName(QLatin1String(name));
        top->addSeparator();
        top->addMenu(menu);
        return menu;
    }
    MruHandler fileHandler()
    {
        // The handlers capture the window's pointer and not this object, so they depend only on
        // the main window staying alive.
        return [main = m_main](const std::string &path) { main->OpenRecentFile(path, false); };
    }
    TFrmQVXPopUp::Callback panelFileHandler()
    {
        // Differs from fileHandler only in the flag: true for a file picked in the pop-up, false
        // for one picked in the classic menu.
        return [main = m_main](const std::string &path) { main->OpenRecentFile(path, true); };
    }
    MruHandler projectHandler()
    {
        return [main = m_main](const std::string &path) { main->OpenRecentProject(path); };
    }

    Tfzdwmain *m_main = nullptr;
    TFrmQVXPopUp *m_popUp = nullptr;
    QMenu *m_projectPopUp = nullptr;
    QMenu *m_fileReopen = nullptr;
    QMenu *m_projectReopen = nullptr;
};

} // namespace

std::unique_ptr<RecentListsSeam> MakeFilePopUpRecentLists()
{
    return std::make_unique<FilePopUpRecentLists>();
}

} // namespace qvx
