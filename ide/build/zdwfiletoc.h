// Tfzdwfiletoc, "File to C": turns a data file (binary, Intel HEX, or a text of integers or
// decimal numbers) into a "#ROM" directive or a "const" table of C source.
#pragma once

#include <optional>
#include <string>

#include <QDialog>

#include "ide/build/core/filetoc.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace qvx {

class FileNameEdit;
class NumericEdit;

class Tfzdwfiletoc final : public QDialog {
    Q_OBJECT
public:
    // Input Binary int8 and output neither format nor size chosen; Scale 1.
    explicit Tfzdwfiletoc(QWidget *parent = nullptr);

    FileNameEdit &InputEdit() { return *m_input; }
    // Items in the order of FileToCInput, FileToCSize and FileToCOutput.
    QComboBox &InputFormat() { return *m_inputFormat; }
    QComboBox &InputSize() { return *m_inputSize; }
    FileNameEdit &OutputEdit() { return *m_output; }
    QComboBox &OutputFormat() { return *m_outputFormat; }
    QComboBox &OutputSize() { return *m_outputSize; }
    NumericEdit &ScaleEdit() { return *m_scale; }
    QPushButton &CreateButton() { return *m_create; }
    QPushButton &CancelButton() { return *m_cancel; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void ShowInputSize();
    void EnableCreate();
    void Create();

    FileNameEdit *m_input;
    QComboBox *m_inputFormat;
    QLabel *m_inputSizeLabel;
    QComboBox *m_inputSize;
    FileNameEdit *m_output;
    QComboBox *m_outputFormat;
    QComboBox *m_outputSize;
    NumericEdit *m_scale;
    QPushButton *m_create;
    QPushButton *m_cancel;
};

// The modal dialog; the output file written by "Create", empty after Cancel.
std::string ShowFileToC();

} // namespace qvx
