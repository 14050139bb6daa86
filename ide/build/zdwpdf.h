// Tfzdwpdf, "View Data Sheet": opens the PDF data sheet of a device, or another PDF of the
// data-sheet folder, with the desktop's program for PDF files.
#pragma once

#include <string>

#include <QDialog>

#include "common/devicerecord.h"
#include "ide/build/core/datasheets.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace qvx {

class TMyHtComboPic;

inline constexpr int kDataSheetHelp = 20505;

class Tfzdwpdf final : public QDialog {
    Q_OBJECT
public:
    // Reads [datasheets], lists the devices of the compilers with the project's device
    // selected, and the other PDFs of the folder.
    Tfzdwpdf(const std::string &ProjectBase, CompilerSet Compilers, QWidget *parent = nullptr);

    TMyHtComboPic &DeviceCombo() { return *m_device; }
    QLineEdit &DirEdit() { return *m_dir; }
    QToolButton &FolderButton() { return *m_folderButton; }
    QComboBox &OtherPdfs() { return *m_others; }
    QPushButton &ViewDeviceButton() { return *m_viewDevice; }
    QPushButton &ViewOtherButton() { return *m_viewOther; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FillOtherPdfs();
    void ChooseFolder();
    // Both "View" buttons: keep a changed folder, open the file, close the dialog.
    void ViewDeviceDataSheet();
    void ViewOtherPdf();
    void KeepFolder();
    std::string Folder() const;

    TMyHtComboPic *m_device;
    QLineEdit *m_dir;
    QToolButton *m_folderButton;
    QComboBox *m_others;
    QPushButton *m_viewDevice;
    QPushButton *m_viewOther;
    DataSheetSettings m_read; // as read from the settings file
};

} // namespace qvx
