// The "Page Setup" dialog: a preview printer's margins, orientation, header, footer and page
// number, its position and control values restored from the registry store, and the step that
// brings those stored values into a new printer's options unseen.
#pragma once

#include <memory>

#include <QDialog>

#include "ide/documents/formsettings.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace qvx {

class TPreviewPrinter;
class TPrintDevice;

class TPageSetupForm final : public QDialog {
    Q_OBJECT

public:
    // Restores its position (and its controls) from the registry as it is made.
    explicit TPageSetupForm(TPreviewPrinter &printer, QWidget *parent = nullptr);
    ~TPageSetupForm() override;

    void FillFromOptions();
    // The controls into the printer's options. Strict (OK): a number field that is not a
    // number is reported and nothing is stored (false). Lenient (loading the defaults): such a
    // field is skipped and its option keeps its value.
    bool StoreToOptions(bool strict = true);
    // The printer's options, then the stored values, back into the options.
    void LoadDefaults();

    TFormSettings &FormSettings() { return m_formSettings; }

    QLineEdit &MarginLeft() { return *m_left; }
    QLineEdit &MarginRight() { return *m_right; }
    QLineEdit &MarginTop() { return *m_top; }
    QLineEdit &MarginBottom() { return *m_bottom; }
    QRadioButton &Portrait() { return *m_portrait; }
    QRadioButton &Landscape() { return *m_landscape; }
    QLabel &PagePicture() { return *m_picture; }
    QLineEdit &HeaderText() { return *m_header; }
    QLineEdit &HeaderMargin() { return *m_headerMargin; }
    QCheckBox &HeaderLine() { return *m_headerLine; }
    QLineEdit &FooterText() { return *m_footer; }
    QLineEdit &FooterMargin() { return *m_footerMargin; }
    QCheckBox &FooterLine() { return *m_footerLine; }
    QLineEdit &PageNumText() { return *m_pageNumText; }
    QPushButton &HeaderFontButton() { return *m_headerFontButton; }
    QPushButton &FooterFontButton() { return *m_footerFontButton; }
    QPushButton &PageNumFontButton() { return *m_pageNumFontButton; }
    QPushButton &OkButton() { return *m_ok; }
    QPushButton &CancelButton() { return *m_cancel; }
    QPushButton &PrinterSetupButton() { return *m_setup; }
    QPushButton &DefaultButton() { return *m_default; }
    // The checked radio's tag in a group: "HeaderAlign", "FooterAlign", "PageNumPlace",
    // "PageNumAlign", "Orientation".
    int CheckedTag(const char *group) const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *makeMargins();
    QWidget *makeOrientation();
    QWidget *makeBand(bool header);
    QWidget *makePageNumber();
    QWidget *makeButtons();
    void checkTag(const char *group, int tag);
    void showPagePicture();
    void setDefaults();
    void fontChosen(QPushButton &button, TFontDialog &dialog);

    TPreviewPrinter &m_printer;
    QLineEdit *m_left;
    QLineEdit *m_right;
    QLineEdit *m_top;
    QLineEdit *m_bottom;
    QRadioButton *m_portrait;
    QRadioButton *m_landscape;
    QLabel *m_picture;
    QLineEdit *m_header;
    QLineEdit *m_headerMargin;
    QCheckBox *m_headerLine;
    QLineEdit *m_footer;
    QLineEdit *m_footerMargin;
    QCheckBox *m_footerLine;
    QLineEdit *m_pageNumText;
    QPushButton *m_headerFontButton;
    QPushButton *m_footerFontButton;
    QPushButton *m_pageNumFontButton;
    TFontDialog *m_headerFont;
    TFontDialog *m_footerFont;
    TFontDialog *m_pageNumFont;
    QPushButton *m_ok;
    QPushButton *m_cancel;
    QPushButton *m_setup;
    QPushButton *m_default;
    TFormSettings m_formSettings;
};

// A preview printer whose text options and orientation carry the page setup's stored values.
std::unique_ptr<TPreviewPrinter> CreatePreviewPrinter(TPrintDevice *device = nullptr);

} // namespace qvx
