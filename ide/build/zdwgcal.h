// Tfzdwgcal, "Extract Calibration Data": reads the factory calibration words of a chip from a
// HEX image of its memory, taken earlier or read now through the debugger control program,
// and writes the "#rom" include file that puts them back when the program is built.
#pragma once

#include <string>

#include <QDialog>

#include "common/devicerecord.h"

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace qvx {

class FileNameEdit;
class TMyHtComboPic;

inline constexpr int kCalibrationHelp = 20602;

class Tfzdwgcal final : public QDialog {
    Q_OBJECT
public:
    // Lists the devices of the compiler-id set that carry calibration data, with the
    // project's device selected when it is one of them; the output file is ProjectBase +
    // "_cal.h".
    Tfzdwgcal(const std::string &ProjectBase, CompilerSet Compilers, QWidget *parent = nullptr);

    QRadioButton &HexFileSource() { return *m_hexSource; }
    QRadioButton &IcdSource() { return *m_icdSource; }
    QGroupBox &FilenameBox() { return *m_filenameBox; }
    FileNameEdit &InputEdit() { return *m_input; }
    QGroupBox &IcdBox() { return *m_icdBox; }
    QPushButton &ReadTargetButton() { return *m_readTarget; }
    QLabel &LoadedLabel() { return *m_loaded; }
    TMyHtComboPic &DeviceCombo() { return *m_device; }
    FileNameEdit &OutputEdit() { return *m_output; }
    QPushButton &CreateButton() { return *m_create; }
    QPushButton &CancelButton() { return *m_cancel; }

    // Where the debugger control program puts the target's memory.
    static std::string ScratchHexFile();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void ShowSource();
    void ReadTarget();
    void Create();

    QRadioButton *m_hexSource;
    QRadioButton *m_icdSource;
    QGroupBox *m_filenameBox;
    FileNameEdit *m_input;
    QGroupBox *m_icdBox;
    QPushButton *m_readTarget;
    QLabel *m_loaded;
    TMyHtComboPic *m_device;
    FileNameEdit *m_output;
    QPushButton *m_create;
    QPushButton *m_cancel;
};

// The modal dialog; the include file written, empty after Cancel or a file that did not open.
std::string ShowCalibrationExtract(const std::string &ProjectBase, CompilerSet Compilers);

} // namespace qvx
