// The screen side of the user tools: the "User Defined Tools" dialog Tfzdwprgm, and the host
// that shows the tool table through a main window's tool actions.
#pragma once

#include <QDialog>

#include "ide/build/core/zdwprgm.h"

class QComboBox;
class QPushButton;
class QTableWidget;

namespace qvx {

class ActionListBinding;

// Ten rows of "Name", "Usage" and "Command"; "Apply" makes them the tool table.
class Tfzdwprgm final : public QDialog {
    Q_OBJECT
public:
    explicit Tfzdwprgm(UserTools &tools, QWidget *parent = nullptr);

    static constexpr int kNameColumn = 0;
    static constexpr int kUsageColumn = 1;
    static constexpr int kCommandColumn = 2;

    QTableWidget *Grid() const { return m_grid; }
    QComboBox *UsageBox(int row) const;
    QPushButton *BrowseButton() const { return m_browse; }
    QPushButton *ApplyButton() const { return m_apply; }
    // Row 0-9 as the grid holds it.
    UserTool Row(int row) const;

private:
    void browse();
    void apply();

    UserTools &m_tools;
    QTableWidget *m_grid;
    QPushButton *m_browse;
    QPushButton *m_apply;
};

// The modal dialog; in a program nobody sees it closes at once and changes nothing.
void ShowUserToolsDialog(UserTools &tools, QWidget *parent);

// The tool actions are the "Tools" actions tagged 1-20 of the attached binding's list; Linux
// program files carry no icons, so an action shows the icon the desktop gives the program's file.
class ActionToolHost final : public UserToolHost {
public:
    // Until a binding is attached the tools have no actions.
    void Attach(ActionListBinding &binding) { m_binding = &binding; }

    TAction *ToolAction(int slot) override;
    int IconFromExe(const std::string &program, TAction &action) override;
    void ShowError(const std::string &text) override;
    std::string StartTool(const std::string &program,
                          const std::vector<std::string> &arguments) override;
    std::string RunAndWait(const std::string &program, const std::string &argument) override;

private:
    ActionListBinding *m_binding = nullptr;
};

} // namespace qvx
