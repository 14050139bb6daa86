// Tfqvxcsetup, the setup window ("QVX C Registry and INI file Installation"): the log of the
// setup's steps and "Next >", which ends the run once the steps are done. The steps run once,
// from the first idle moment after the window is made.
#pragma once

#include <optional>
#include <string>

#include <QDialog>

#include "cli/core/qvxcsetup.h"

class QListWidget;
class QPushButton;

namespace qvx {

class Tfqvxcsetup final : public QDialog, private SetupHost {
    Q_OBJECT
public:
    explicit Tfqvxcsetup(QWidget *parent = nullptr);

    QListWidget *ListBox() const { return m_listBox; }
    QPushButton *BitBtn1() const { return m_next; }
    TQvxcSetup &Setup() { return m_setup; }

    // Installs RunSetup as the first idle moment's work.
    void FormCreate();
    // The whole setup, once: the steps, then the log shown until "Next >"; then it asks the
    // message loop to end.
    void RunSetup();

private:
    void Log(const std::string &line) override;
    bool Confirm(const std::string &text) override;
    void ShowMessage(const std::string &text) override;
    std::optional<std::string> LocateFile(const std::string &title) override;

    QListWidget *m_listBox = nullptr;
    QPushButton *m_next = nullptr;
    TQvxcSetup m_setup{*this};
    bool m_done = false;
};

} // namespace qvx
