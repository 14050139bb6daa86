// Tfzdwselpart, "Select Target Chip": the user picks a device from the device database and
// sees, read-only, what the database says about it: its compiler, whether support is beta, and
// which programming and debugging tools take it.
#pragma once

#include <string>

#include <QDialog>

#include "common/devicerecord.h"
#include "ide/build/core/chipfacts.h"

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace qvx {

class TMyHtComboPic;

class Tfzdwselpart final : public QDialog {
    Q_OBJECT
public:
    // Lists the devices of the compiler-id set and selects "PIC16F877A".
    explicit Tfzdwselpart(CompilerSet IdSet, QWidget *parent = nullptr);

    TMyHtComboPic &DeviceCombo() { return *m_device; }
    // The facts the controls show.
    const ChipFacts &Facts() const { return m_facts; }
    QPushButton &OkButton() { return *m_ok; }
    QPushButton &CancelButton() { return *m_cancel; }
    QListWidget &ProgrammingList() { return *m_programming; }
    QListWidget &DebuggingList() { return *m_debugging; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void ShowFacts();

    TMyHtComboPic *m_device;
    QLineEdit *m_compiler;
    QCheckBox *m_beta;
    QCheckBox *m_debuggerBeta;
    QCheckBox *m_threeVolt;
    QCheckBox *m_noDeviceId;
    QCheckBox *m_icdHeader;
    QListWidget *m_programming;
    QListWidget *m_debugging;
    QPushButton *m_ok;
    QPushButton *m_cancel;
    ChipFacts m_facts;
};

} // namespace qvx
