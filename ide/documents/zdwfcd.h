// "Compare Files": two files compared line by line into "compare.$$$" beside file 1, which
// the main window then opens in the compare view.
#pragma once

#include <string>

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QPushButton;
class QRadioButton;

namespace qvx {

class FileNameEdit;

class Tfzdwfcd final : public QDialog {
public:
    explicit Tfzdwfcd(QWidget *parent = nullptr);

    // "Source or Text" hides the Ignore group and clears the ROM, RAM and MOVLB boxes;
    // "Listing" shows it and checks them. MOVLW keeps its state.
    void filetypeboxClick();
    // Compares and closes: Yes when there is a result to open, else Cancel.
    void BitBtn1Click();

    // The result file of the last comparison that gave one; empty otherwise.
    const std::string &ResultFile() const { return m_resultFile; }

    FileNameEdit *file1;
    FileNameEdit *file2;
    QRadioButton *sourceText;
    QRadioButton *listing;
    QGroupBox *ignorebox;
    QCheckBox *romcheck;
    QCheckBox *ramcheck;
    QCheckBox *IgnoreMOVLB;
    QCheckBox *IgnoreMOVLW;
    QCheckBox *IgnoreCase;
    QPushButton *BitBtn1;

private:
    std::string m_resultFile;
};

// Shows the dialog; the result file for the main window to open, empty when none.
std::string ShowCompareFilesDialog(QWidget *parent);

} // namespace qvx
