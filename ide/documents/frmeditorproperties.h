// The "Editor Properties" dialog: the editor options, the editor font and the colour scheme on
// three pages, the toolbar style and the menu scheme. It is made once at start-up and kept; the
// main window loads it, applies it to its editor and reads several of its values.
#pragma once

#include <string>

#include <QDialog>
#include <QPointer>

#include "ide/documents/core/options/editoroptions.h"
#include "ide/editor/core/cstyler.h"
#include "ide/editor/memoview.h"

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFontComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QStackedWidget;
class QToolButton;

namespace qvx {

class IniFile;

// A colour list: "Automatic" (none) first, then named colours, each with a swatch; a colour
// outside the list gets an entry of its own.
class ColorCombo;

class TFrmEditorProperties final : public QDialog {
    Q_OBJECT
public:
    static constexpr int kHelpTopic = 20402;
    static constexpr int kSampleWidth = 35; // the sample lines are padded to it

    // Moves the old colour keys of the settings file; OK and Cancel use that file too.
    explicit TFrmEditorProperties(const std::string &settingsFile, QWidget *parent = nullptr);
    ~TFrmEditorProperties() override;

    void LoadSettings(const IniFile &file);
    void SaveSettings(IniFile &file);
    // The options as the dialog shows them onto an editor and, when given, its styler.
    void ApplyToEditor(MemoView &memo, MemoStyler *styler);

    // The editor and styler OK applies to (the main window's); either may be null.
    void SetMainEditor(MemoView *memo, MemoStyler *styler);
    MemoView *MainEditor() const { return m_mainMemo.data(); }
    MemoStyler *MainStyler() const { return m_mainStyler.get(); }

    // What the main window reads.
    bool ShowActiveLine() const { return m_options.ShowActiveLine; }
    bool CodeFolding() const { return m_options.CodeFolding; }
    bool AutoExpand() const { return m_options.AutoExpand; }
    int GetMenuScheme() const;
    bool GetAutoPositionBrace() const;
    bool GetBackupOnSave() const;
    QCheckBox &RecallOpenFiles() const { return *m_recallOpenFiles; }
    QCheckBox &OrderOpenFiles() const { return *m_orderOpenFiles; }
    // Selects the first of the first eight entries with the code, else the ninth.
    void SetToolbarStyle(int code);
    int ToolbarStyle() const { return m_toolbarStyle; }

    // The options the dialog's boxes hold now (the four kept values as last taken).
    EditorOptions Options() const;
    const TColorClass &Colors() const { return m_options.Colors; }
    MemoView &Sample() const { return *m_sample; }

    // The nine toolbar styles: "Office 2003 Silver" 1 ... "Whidbey" 7.
    struct ToolbarStyleEntry {
        const char *Name;
        int Code;
    };
    static const ToolbarStyleEntry kToolbarStyles[9];

public slots:
    void accept() override;
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    struct NumberBox {
        QLineEdit *edit = nullptr;
        const char *hint = "";
        int (*clamp)(int) = nullptr;
        int value = 0; // what the box last held as a valid number
    };

    void buildGeneralPage(QWidget *page);
    void buildDisplayPage(QWidget *page);
    void buildColorPage(QWidget *page);
    QCheckBox *check(QWidget *parent, const char *name, const char *text);
    void showOptions();
    void showPage(int index);
    void showElement(int element);
    void elementColorChosen(bool foreground);
    void elementStyleClicked();
    void presetChosen(int index);
    void updateFontSample();
    void updateMarginBoxes();
    void restyleSample();
    // The box's number, clamped; a text that is no number is reported and the box takes back
    // its previous value.
    int readNumber(NumberBox &box);
    void setNumber(NumberBox &box, int value);
    std::string chosenFontName() const;
    int chosenFontSize() const;
    void takeOptionsFromBoxes();

    std::string m_settingsFile;
    EditorOptions m_options;
    std::string m_loadedFontName;   // as stored
    std::string m_loadedFontFamily; // what the font combo made of it
    int m_toolbarStyle = 1;
    // Either may go before the dialog, which is made once and kept.
    QPointer<MemoView> m_mainMemo;
    ObservedPtr<MemoStyler> m_mainStyler;

    QButtonGroup *m_pageButtons = nullptr;
    QStackedWidget *m_pages = nullptr;

    // General.
    QCheckBox *m_useCodeInsight = nullptr;
    QCheckBox *m_codeComplete = nullptr;
    QCheckBox *m_backupOnSave = nullptr;
    QCheckBox *m_autoExpand = nullptr;
    QCheckBox *m_showActiveLine = nullptr;
    QCheckBox *m_vscroll = nullptr;
    QCheckBox *m_hscroll = nullptr;
    QCheckBox *m_dragDrop = nullptr;
    QCheckBox *m_syntaxHighlighting = nullptr;
    QCheckBox *m_autoHighlight = nullptr;
    QCheckBox *m_autoIndent = nullptr;
    QCheckBox *m_wordStar = nullptr;
    QCheckBox *m_autoPosition = nullptr;
    QCheckBox *m_codeFolding = nullptr;
    QCheckBox *m_recallOpenFiles = nullptr;
    QCheckBox *m_orderOpenFiles = nullptr;
    QRadioButton *m_keepTabs = nullptr;
    QRadioButton *m_insertSpaces = nullptr;
    NumberBox m_tabSize;
    QRadioButton *m_ribbonMenus = nullptr;
    QRadioButton *m_classicMenus = nullptr;
    QComboBox *m_toolbarStyles = nullptr;

    // Display.
    QCheckBox *m_leftMarginVisible = nullptr;
    QCheckBox *m_rightMarginVisible = nullptr;
    QCheckBox *m_lineNumbers = nullptr;
    NumberBox m_leftMarginWidth;
    NumberBox m_rightMargin;
    QFontComboBox *m_fontName = nullptr;
    QComboBox *m_fontSize = nullptr;
    QCheckBox *m_fontItalic = nullptr;
    QCheckBox *m_fontBold = nullptr;
    QCheckBox *m_fontUnderline = nullptr;
    QLabel *m_fontSample = nullptr;

    // Colour.
    QListWidget *m_elements = nullptr;
    ColorCombo *m_foreground = nullptr;
    ColorCombo *m_background = nullptr;
    QCheckBox *m_styleBold = nullptr;
    QCheckBox *m_styleItalic = nullptr;
    QCheckBox *m_styleUnderline = nullptr;
    QCheckBox *m_styleStrikeout = nullptr;
    QComboBox *m_presets = nullptr;
    MemoView *m_sample = nullptr;
    CStyler m_sampleStyler;
    bool m_showing = false; // the boxes are being filled: their signals change nothing
};

} // namespace qvx
