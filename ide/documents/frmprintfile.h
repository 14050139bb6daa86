// The "Print File" dialog: what to print (selected lines, syntax colours, line numbers), the
// margins in inches and the printer set-up, its last choices kept in the settings file. The
// entries show it for a text document, or for a named text file which they then print.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include <QDialog>

#include "ide/documents/core/base/editorinterfaces.h"

class QCheckBox;
class QPushButton;

namespace qvx {

class NumericEdit;

inline constexpr int kPrintFileHelp = 20102;

class TFPrintFile : public QDialog {
    Q_OBJECT

public:
    enum class Mode { Print, Preview };

    // Reads the two "Print" keys of the settings file; writes them back when destroyed.
    explicit TFPrintFile(const std::string &settingsFile, QWidget *parent = nullptr);
    ~TFPrintFile() override;

    void SetSelection(bool hasSelection);
    void SetCanPreview(bool canPreview);
    std::function<void()> OnSetup;

    // The choices; PrintColors only when its box is checked and enabled.
    TPrintSettings Settings() const;
    Mode ChosenMode() const { return m_mode; }

    QCheckBox &SelectedLines() { return *m_selected; }
    QCheckBox &SyntaxPrint() { return *m_syntax; }
    QCheckBox &LineNumbers() { return *m_lineNumbers; }
    QCheckBox &FitToPage() { return *m_fit; }
    QCheckBox &Colors() { return *m_colors; }
    NumericEdit &Left() { return *m_left; }
    NumericEdit &Top() { return *m_top; }
    NumericEdit &Right() { return *m_right; }
    NumericEdit &Bottom() { return *m_bottom; }
    QPushButton &OkButton() { return *m_ok; }
    QPushButton &PreviewButton() { return *m_preview; }
    QPushButton &CancelButton() { return *m_cancel; }
    QPushButton &SetupButton() { return *m_setup; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void readPrinterKeys();
    void writePrinterKeys();
    void close(Mode mode);

    std::string m_settingsFile;
    QCheckBox *m_selected;
    QCheckBox *m_syntax;
    QCheckBox *m_lineNumbers;
    QCheckBox *m_fit;
    QCheckBox *m_colors;
    NumericEdit *m_left;
    NumericEdit *m_top;
    NumericEdit *m_right;
    NumericEdit *m_bottom;
    QPushButton *m_ok;
    QPushButton *m_preview;
    QPushButton *m_cancel;
    QPushButton *m_setup;
    Mode m_mode = Mode::Print;
    bool m_shown = false;
};

// Answers 0 for print, 2 for preview (settings filled from the dialog), 1 when cancelled.
int ShowPrintDialog(TPrintSettings &settings, bool hasSelection, bool canPreview,
                    const std::function<void()> &onSetup);

// The dialog for a named text file: "&Ok" prints the file with the choices under the title
// (the file name when none). Without a printer to print on, a message says so.
void ShowPrintFileDialog(const std::string &fileName, const std::string &title,
                         std::uint16_t value);

// The value of the command line's "PRINTLINES=" option; nothing reads it.
void SetPrintLines(const std::string &text);
const std::string &PrintLines();

} // namespace qvx
