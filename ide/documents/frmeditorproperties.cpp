/*
 * Shows the editor options on three pages, keeps them in an INI file and applies them to editors.
 * The working copy is m_options: showOptions() spreads it over the boxes and Options() builds a
 * fresh set from it and the boxes, while colours and styles chosen on the colour page go straight
 * into it. A sample editor on that page is restyled from Options(), so it shows choices not yet
 * saved. accept() stores the options and applies them to the main editor; reject() reads the file
 * again to drop the changes. While m_showing is set, the handlers that test it ignore changes made
 * by the code itself.
 */
#include "ide/documents/frmeditorproperties.h"

#include <charconv>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/exportframe.h"
#include "ide/editor/memoview.h"
#include "platform/inifile.h"
#include "ui/dialogs.h"
#include "ui/helpbutton.h"
#include "ui/qtcolor.h"
#include "ui/qttext.h"

namespace qvx {

// The code is not the row: "Office 2003 Blue" stands in row 1 with code 0, and "Office XP" in row
// 3 with code 10. Code must therefore be stored with the item and looked up again.
// SetToolbarStyle() relies on the size of 9 and falls back to the last row, so new entries need a
// change there as well.
const TFrmEditorProperties::ToolbarStyleEntry TFrmEditorProperties::kToolbarStyles[9] = {
    {"Office 2003 Silver", 1}, {"Office 2003 Blue", 0},      {"Office 2003 Olive", 2},
    {"Office XP", 10},         {"Office 2003 Classic", 3},   {"Office 2007 Luna", 4},
    {"Office 2007 Obsidian", 5}, {"Windows XP", 6},          {"Whidbey", 7},
};

namespace {

constexpr const char *kSampleLines[] = {
    "// Syntax Highlighting",
    "#include <stdio.h>",
    "int function(long param)",
    "{",
    "   int i, j = 0;",
    "   /* Iterate */",
    "   for (i = 0; i < 5; i++)",
    "   {",
    "       j += param;",
    "       j += 0x234;",
    "   }",
    "   return j;",
    "}",
};

constexpr int kSampleFontSize = 9; // the font sample while the size box is empty

struct NamedColor {
    const char *name;
    Color color;
};
// The BGR value of each colour becomes the item data by which ColorCombo finds it again, so two
// entries with the same value could not be told apart.
const NamedColor kNamedColors[] = {
    {"Black", colors::black},   {"Maroon", colors::maroon}, {"Green", colors::green},
    {"Olive", colors::olive},   {"Navy", colors::navy},     {"Purple", colors::purple},
    {"Teal", colors::teal},     {"Gray", colors::gray},     {"Silver", colors::silver},
    {"Red", colors::red},       {"Lime", colors::lime},     {"Yellow", colors::yellow},
    {"Blue", colors::blue},     {"Fuchsia", colors::fuchsia}, {"Aqua", colors::aqua},
    {"White", colors::white},
};

// Draws the small icon beside a colour name. The rectangle is given as 15 by 11 because the
// one-pixel pen adds a pixel to each dimension, which fills the 16 by 12 pixmap exactly. For
// Color::none() no brush is set, so only the black frame shows on a transparent ground.
QIcon swatch(Color color)
{
    QPixmap pixmap(16, 12);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(Qt::black);
    if (!color.isNone())
        painter.setBrush(toQColor(color));
    painter.drawRect(0, 0, 15, 11);
    return QIcon(pixmap);
}

// The Qt view of an editor as the options' target.
class MemoViewSettings final : public EditorSettingsTarget {
public:
    explicit MemoViewSettings(MemoView &view) : m_view(view) {}
    MemoProperties &Properties() override { return m_view.Memo().Properties; }
    void SetDragDrop(bool on) override { m_view.setAcceptDrops(on); }
    void SetFont(const MemoFont &font) override { m_view.SetFont(font); }
    void SetUseStyler(bool on) override { m_view.Memo().SetUseStyler(on); }
    void SetTabSize(int size) override { m_view.Memo().SetTabSize(size); }
    void SetCodeFoldingEnabled(bool on) override { m_view.Memo().GetCodeFolding().SetEnabled(on); }
    void SetScrollBars(ScrollBars bars) override { m_view.Memo().SetScrollBars(bars); }
    // The gutter may have come or gone.
    void Repaint() override
    {
        // The layout is computed again before the repaint, so that the text is drawn at its new
        // place beside the gutter.
        m_view.Memo().UpdateLayout();
        m_view.invalidateAll();
    }

private:
    // Held by reference: the target must not outlive the view. ApplyToEditor() keeps it on the
    // stack for a single call.
    MemoView &m_view;
};

// Reads a whole decimal number, or nothing. Blanks around it are trimmed, so " 12 " gives 12,
// while "12a", an empty text and a number too large for int give nullopt. Callers choose their own
// fallback: readNumber() reports the error, and the font size code substitutes another size.
std::optional<int> parseInteger(const QString &text)
{
    const std::string digits = text.trimmed().toStdString();
    const char *first = digits.data();
    const char *last = first + digits.size();
    // std::from_chars does not accept a leading plus sign, so it is stepped over here: "+5" reads
    // as 5.
    if (first != last && *first == '+')
        ++first;
    int value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    // from_chars stops at the first character that does not fit and reports no error for it, so
    // end must be compared with last to refuse "12a".
    if (error != std::errc() || end != last || first == last)
        return std::nullopt;
    return value;
}

} // namespace

// A colour list whose items are identified by the BGR value in their data, not by name or row.
// "Automatic" stands for Color::none(). The first item added becomes current by itself, so color()
// has an item to read from the start.
class ColorCombo final : public QComboBox {
public:
    explicit ColorCombo(QWidget *parent) : QComboBox(parent)
    {
        addItem(swatch(Color::none()), QStringLiteral("Automatic"),
                QVariant::fromValue(Color::none().bgr()));
        for (const NamedColor &named : kNamedColors)
            addItem(swatch(named.color), QString::fromLatin1(named.name),
                    QVariant::fromValue(named.color.bgr()));
    }

    Color color() const
    {
        return Color::fromBgr(currentData().value<std::uint32_t>());
    }

    void setColor(Color color)
    {
        int index = findData(QVariant::fromValue(color.bgr()));
        // A colour outside the named ones gets an item of its own, labelled with six hexadecimal
        // digits: the BGR value 0x00ff80 appears as "$00FF80". The item stays in the list, so the
        // same colour is found by findData the next time.
        if (index < 0) {
            addItem(swatch(color),
                    QStringLiteral("$%1").arg(color.bgr(), 6, 16, QLatin1Char('0')).toUpper(),
                    QVariant::fromValue(color.bgr()));
            index = count() - 1;
        }
        setCurrentIndex(index);
    }
};

// Builds the pages, then fills them from the default options; the saved ones come in only with
// LoadSettings(). The pages must exist before showOptions(), which writes to boxes on each of
// them, and before the gutter width is read from the sample, which buildColorPage() creates.
TFrmEditorProperties::TFrmEditorProperties(const std::string &settingsFile, QWidget *parent)
    : QDialog(parent), m_settingsFile(settingsFile)
{
    setObjectName(QStringLiteral("FrmEditorProperties"));
    setWindowTitle(QStringLiteral("Editor Properties"));

    auto *layout = new QVBoxLayout(this);
    auto *buttonRow = new QHBoxLayout;
    m_pageButtons = new QButtonGroup(this);
    m_pageButtons->setExclusive(true);
    const char *pageNames[] = {"General", "Display", "Color"};
    for (int i = 0; i < 3; ++i) {
        auto *button = new QToolButton(this);
        button->setObjectName(QString::fromLatin1(pageNames[i]) + QStringLiteral("Button"));
        button->setText(QString::fromLatin1(pageNames[i]));
        button->setCheckable(true);
        button->setAutoRaise(true);
        // The button's id is the index of its page in m_pages, so showPage() can use one number
        // for both. A new page needs its name and title at the same position in the two arrays.
        m_pageButtons->addButton(button, i);
        buttonRow->addWidget(button);
    }
    buttonRow->addStretch();
    layout->addLayout(buttonRow);

    m_pages = new QStackedWidget(this);
    const char *pageTitles[] = {"&General", "&Display", "&Color"};
    for (const char *title : pageTitles) {
        auto *page = new QWidget(m_pages);
        page->setAccessibleName(QString::fromLatin1(title));
        m_pages->addWidget(page);
    }
    buildGeneralPage(m_pages->widget(0));
    buildDisplayPage(m_pages->widget(1));
    buildColorPage(m_pages->widget(2));
    layout->addWidget(m_pages);
    // idClicked comes from a click by the user, not from setChecked(), so the check made inside
    // showPage() does not call it again.
    connect(m_pageButtons, &QButtonGroup::idClicked, this, [this](int index) {
        guardedSlot("page", [&] { showPage(index); });
    });

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &TFrmEditorProperties::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TFrmEditorProperties::reject);
    layout->addWidget(buttons);
    attachHelpButton(this, kHelpTopic);

    IniFile settings(m_settingsFile);
    // Done on the settings file in the constructor, ahead of any LoadSettings() call on this
    // dialog.
    MoveOldColorKeys(settings);
    // The starting margin width is the one the sample editor already has, so that showing the
    // defaults does not change its gutter.
    m_options.LeftMarginWidth = m_sample->Memo().Properties.Gutter.GutterWidth;
    showOptions();
    showPage(0);
}

TFrmEditorProperties::~TFrmEditorProperties() = default;

// The object name is separate from the visible text. The box starts unticked; showOptions() or
// showElement() sets it later.
QCheckBox *TFrmEditorProperties::check(QWidget *parent, const char *name, const char *text)
{
    auto *box = new QCheckBox(qtText(text), parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

void TFrmEditorProperties::buildGeneralPage(QWidget *page)
{
    auto *grid = new QGridLayout(page);
    m_useCodeInsight = check(page, "UseCodeInsight", "Use code insight");
    m_codeComplete = check(page, "CodeComplete", "Use code complete");
    m_backupOnSave = check(page, "BackupOnSave", "Create backup file on save");
    m_autoExpand = check(page, "AutoExpand", "Auto expand");
    m_showActiveLine = check(page, "ShowActiveLine", "Show active Line");
    m_vscroll = check(page, "VerticalScrollBar", "Vertical scroll bar");
    m_hscroll = check(page, "HorizontalScrollBar", "Horizontal scroll bar");
    m_dragDrop = check(page, "DragDrop", "Allow drag and drop text");
    m_syntaxHighlighting = check(page, "SyntaxHighlighting", "Syntax highlighting");
    m_autoHighlight = check(page, "AutoHighlightBrackets", "Auto highlight brackets");
    m_autoIndent = check(page, "AutoIndent", "Auto indent");
    m_wordStar = check(page, "WordStar", "WordStar keys");
    m_autoPosition = check(page, "AutoPosition", "Auto positioning the '}'");
    m_codeFolding = check(page, "CodeFolding", "Use code folding");
    m_recallOpenFiles = check(page, "RecallOpenFiles", "Recall open files");
    m_orderOpenFiles = check(page, "OrderOpenFiles", "Order open Files");
    QCheckBox *boxes[] = {m_useCodeInsight, m_codeComplete, m_backupOnSave, m_autoExpand,
                          m_showActiveLine, m_vscroll, m_hscroll, m_dragDrop,
                          m_syntaxHighlighting, m_autoHighlight, m_autoIndent, m_wordStar,
                          m_autoPosition, m_codeFolding, m_recallOpenFiles, m_orderOpenFiles};
    int row = 0;
    for (QCheckBox *box : boxes) {
        // Fills two columns of eight from top to bottom: the box at position 10, "Auto indent",
        // lands in row 2 of column 1. The group boxes below use row 8, so a seventeenth check box
        // would collide with neither but would open a third column.
        grid->addWidget(box, row % 8, row / 8);
        ++row;
    }

    auto *tabs = new QGroupBox(QStringLiteral("Tabs"), page);
    auto *tabLayout = new QFormLayout(tabs);
    m_tabSize.edit = new QLineEdit(tabs);
    m_tabSize.edit->setObjectName(QStringLiteral("TabSize"));
    m_tabSize.hint = "Tab size";
    // The clamp travels with the box, so readNumber() and setNumber() serve the three number boxes
    // without knowing their ranges.
    m_tabSize.clamp = ClampTabSize;
    m_tabSize.edit->setToolTip(QString::fromLatin1(m_tabSize.hint));
    tabLayout->addRow(QStringLiteral("Tab size"), m_tabSize.edit);
    // Radio buttons exclude each other among those with the same parent. Giving this pair the
    // "Tabs" group as parent keeps it independent of the menu pair below.
    m_keepTabs = new QRadioButton(QStringLiteral("&Keep tabs"), tabs);
    m_keepTabs->setObjectName(QStringLiteral("KeepTabs"));
    m_insertSpaces = new QRadioButton(QStringLiteral("Insert &spaces"), tabs);
    m_insertSpaces->setObjectName(QStringLiteral("InsertSpaces"));
    tabLayout->addRow(m_keepTabs);
    tabLayout->addRow(m_insertSpaces);
    grid->addWidget(tabs, 8, 0);
    // editingFinished waits for Return or the loss of focus, so a number is not clamped while it
    // is half typed. The setText() made by setNumber() does not raise it.
    connect(m_tabSize.edit, &QLineEdit::editingFinished, this,
            [this] { guardedSlot("tab size", [&] { readNumber(m_tabSize); }); });

    auto *menus = new QGroupBox(QStringLiteral("Menu Scheme"), page);
    auto *menuLayout = new QVBoxLayout(menus);
    m_ribbonMenus = new QRadioButton(QStringLiteral("Office 2007 ribbon"), menus);
    m_ribbonMenus->setObjectName(QStringLiteral("RibbonMenus"));
    m_classicMenus = new QRadioButton(QStringLiteral("Classic menus"), menus);
    m_classicMenus->setObjectName(QStringLiteral("ClassicMenus"));
    menuLayout->addWidget(m_ribbonMenus);
    menuLayout->addWidget(m_classicMenus);
    m_toolbarStyles = new QComboBox(menus);
    m_toolbarStyles->setObjectName(QStringLiteral("ToolbarStyle"));
    for (const ToolbarStyleEntry &entry : kToolbarStyles)
        m_toolbarStyles->addItem(QString::fromLatin1(entry.Name), entry.Code);
    menuLayout->addWidget(m_toolbarStyles);
    grid->addWidget(menus, 8, 1);
}

void TFrmEditorProperties::buildDisplayPage(QWidget *page)
{
    auto *layout = new QVBoxLayout(page);
    auto *margins = new QGroupBox(QStringLiteral("Margins"), page);
    auto *marginLayout = new QGridLayout(margins);
    m_leftMarginVisible = check(margins, "LeftMarginVisible", "Visible left margin");
    m_rightMarginVisible = check(margins, "RightMarginVisible", "Visible right margin");
    m_lineNumbers = check(margins, "LineNumbersVisible", "Show line Numbers");
    m_leftMarginWidth = {new QLineEdit(margins), "Left margin width", ClampLeftMarginWidth};
    m_rightMargin = {new QLineEdit(margins), "Right margin", ClampRightMargin};
    m_leftMarginWidth.edit->setObjectName(QStringLiteral("LeftMarginWidth"));
    m_rightMargin.edit->setObjectName(QStringLiteral("RightMargin"));
    for (NumberBox *box : {&m_leftMarginWidth, &m_rightMargin}) {
        box->edit->setToolTip(QString::fromLatin1(box->hint));
        // The pointer is captured by value and points to a member of the dialog, so it stays valid
        // after the loop has ended.
        connect(box->edit, &QLineEdit::editingFinished, this,
                [this, box] { guardedSlot("margin", [&] { readNumber(*box); }); });
    }
    marginLayout->addWidget(m_leftMarginVisible, 0, 0);
    marginLayout->addWidget(m_leftMarginWidth.edit, 0, 1);
    marginLayout->addWidget(m_rightMarginVisible, 1, 0);
    marginLayout->addWidget(m_rightMargin.edit, 1, 1);
    marginLayout->addWidget(m_lineNumbers, 2, 0);
    layout->addWidget(margins);
    // toggled also fires when code changes a tick, but not when the tick stays the same;
    // showOptions() therefore calls updateMarginBoxes() itself as well.
    for (QCheckBox *box : {m_leftMarginVisible, m_rightMarginVisible})
        connect(box, &QCheckBox::toggled, this, [this] {
            guardedSlot("TFrmEditorProperties.updateMarginBoxes", [&] { updateMarginBoxes(); });
        });

    auto *font = new QGroupBox(QStringLiteral("Font"), page);
    auto *fontLayout = new QGridLayout(font);
    m_fontName = new QFontComboBox(font);
    m_fontName->setObjectName(QStringLiteral("FontName"));
    m_fontSize = new QComboBox(font);
    m_fontSize->setObjectName(QStringLiteral("FontSize"));
    m_fontSize->setEditable(true);
    // Digits only, or nothing at all. An empty box and "0" still pass, so updateFontSample() and
    // chosenFontSize() each handle a size that is not above zero.
    m_fontSize->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_fontSize));
    for (int size = 7; size <= 30; ++size)
        m_fontSize->addItem(QString::number(size));
    m_fontItalic = check(font, "FontItalic", "Italic");
    m_fontBold = check(font, "FontBold", "Bold");
    m_fontUnderline = check(font, "FontUnderline", "Underline");
    m_fontSample = new QLabel(QStringLiteral("AaBbYyZz"), font);
    m_fontSample->setObjectName(QStringLiteral("FontSample"));
    m_fontSample->setMinimumHeight(48);
    fontLayout->addWidget(m_fontName, 0, 0, 1, 2);
    fontLayout->addWidget(m_fontSize, 0, 2);
    fontLayout->addWidget(m_fontItalic, 1, 0);
    fontLayout->addWidget(m_fontBold, 1, 1);
    fontLayout->addWidget(m_fontUnderline, 1, 2);
    fontLayout->addWidget(m_fontSample, 2, 0, 1, 3);
    layout->addWidget(font);
    layout->addStretch();
    // Connected after the size list is filled, since adding the first item already changes the
    // current text and would run the handler before the style boxes and the sample label exist.
    connect(m_fontName, &QFontComboBox::currentFontChanged, this, [this] {
        guardedSlot("TFrmEditorProperties.updateFontSample", [&] { updateFontSample(); });
    });
    connect(m_fontSize, &QComboBox::currentTextChanged, this, [this] {
        guardedSlot("TFrmEditorProperties.updateFontSample", [&] { updateFontSample(); });
    });
    for (QCheckBox *box : {m_fontItalic, m_fontBold, m_fontUnderline})
        connect(box, &QCheckBox::toggled, this, [this] {
            guardedSlot("TFrmEditorProperties.updateFontSample", [&] { updateFontSample(); });
        });
}

void TFrmEditorProperties::buildColorPage(QWidget *page)
{
    auto *layout = new QGridLayout(page);
    m_elements = new QListWidget(page);
    m_elements->setObjectName(QStringLiteral("Elements"));
    // The row in this list is the element's index into the colour and style arrays, so the list
    // must not be sorted or filtered. The name is passed with its length, which needs no
    // terminating zero.
    for (int element = 0; element < kColorElementCount; ++element)
        m_elements->addItem(QString::fromLatin1(ColorElementName(element).data(),
                                                int(ColorElementName(element).size())));
    m_elements->setCurrentRow(0);
    layout->addWidget(m_elements, 0, 0, 6, 1);

    m_foreground = new ColorCombo(page);
    m_foreground->setObjectName(QStringLiteral("Foreground"));
    m_background = new ColorCombo(page);
    m_background->setObjectName(QStringLiteral("Background"));
    layout->addWidget(new QLabel(QStringLiteral("Foreground"), page), 0, 1);
    layout->addWidget(m_foreground, 0, 2);
    layout->addWidget(new QLabel(QStringLiteral("Background"), page), 1, 1);
    layout->addWidget(m_background, 1, 2);

    m_styleBold = check(page, "StyleBold", "Bold");
    m_styleItalic = check(page, "StyleItalic", "Italic");
    m_styleUnderline = check(page, "StyleUnderline", "Underline");
    m_styleStrikeout = check(page, "StyleStrikeout", "Strikeout");
    auto *styles = new QHBoxLayout;
    for (QCheckBox *box : {m_styleBold, m_styleItalic, m_styleUnderline, m_styleStrikeout}) {
        styles->addWidget(box);
        // clicked, unlike toggled, is not raised by setChecked(), so displaying another element
        // does not write its styles back.
        connect(box, &QCheckBox::clicked, this,
                [this] { guardedSlot("element style", [&] { elementStyleClicked(); }); });
    }
    layout->addLayout(styles, 2, 1, 1, 2);

    m_presets = new QComboBox(page);
    m_presets->setObjectName(QStringLiteral("ColorSpeed"));
    // The row equals the preset's index in ColorPresets(), which is what LoadPreset() receives and
    // what is kept as ColorSpeed.
    for (const TColorSpeedSettingDesc &preset : ColorPresets())
        m_presets->addItem(QString::fromLatin1(preset.Name));
    m_presets->setCurrentIndex(0);
    layout->addWidget(new QLabel(QStringLiteral("Color speed setting"), page), 3, 1);
    layout->addWidget(m_presets, 3, 2);

    m_sample = new MemoView(page);
    m_sample->setObjectName(QStringLiteral("Sample"));
    m_sample->Memo().SetSyntaxStyles(&m_sampleStyler);
    m_sample->Memo().SetReadOnly(true);
    m_sample->setMinimumSize(360, 200);
    layout->addWidget(m_sample, 6, 0, 1, 3);

    // Unlike the activated signals below, this one also fires when code moves the selection, and
    // it reports -1 when no row is current; showElement() ignores that.
    connect(m_elements, &QListWidget::currentRowChanged, this,
            [this](int row) { guardedSlot("element", [&] { showElement(row); }); });
    // activated is raised by a choice of the user only, so the setColor() calls in showElement()
    // do not store anything.
    connect(m_foreground, &QComboBox::activated, this,
            [this] { guardedSlot("colour", [&] { elementColorChosen(true); }); });
    connect(m_background, &QComboBox::activated, this,
            [this] { guardedSlot("colour", [&] { elementColorChosen(false); }); });
    connect(m_presets, &QComboBox::activated, this,
            [this](int index) { guardedSlot("preset", [&] { presetChosen(index); }); });
}

// Replaces the whole working copy, so colour changes and ticks that were not saved are lost. The
// sample's gutter width is handed over along with the file.
void TFrmEditorProperties::LoadSettings(const IniFile &file)
{
    m_options = LoadEditorOptions(file, m_sample->Memo().Properties.Gutter.GutterWidth);
    showOptions();
}

// Updates m_options from the boxes before writing, and may show a message for each number box
// whose text cannot be read.
void TFrmEditorProperties::SaveSettings(IniFile &file)
{
    takeOptionsFromBoxes();
    SaveEditorOptions(m_options, file);
}

void TFrmEditorProperties::showOptions()
{
    // Setting the boxes one by one raises their signals. The flag keeps updateFontSample() from
    // running on a half-filled page; the calls after it is cleared do the work once with the final
    // values.
    m_showing = true;
    const EditorOptions &o = m_options;
    m_useCodeInsight->setChecked(o.UseCodeInsight);
    m_codeComplete->setChecked(o.CodeComplete);
    m_backupOnSave->setChecked(o.BackupOnSave);
    m_autoExpand->setChecked(o.AutoExpand);
    m_showActiveLine->setChecked(o.ShowActiveLine);
    m_vscroll->setChecked(o.VerticalScrollBar);
    m_hscroll->setChecked(o.HorizontalScrollBar);
    m_dragDrop->setChecked(o.DragDrop);
    m_syntaxHighlighting->setChecked(o.SyntaxHighlighting);
    m_autoHighlight->setChecked(o.AutoHighlightBrackets);
    m_autoIndent->setChecked(o.AutoIndent);
    m_wordStar->setChecked(o.WordStar);
    m_autoPosition->setChecked(o.AutoPositionBrace);
    m_codeFolding->setChecked(o.CodeFolding);
    m_keepTabs->setChecked(o.KeepTabs);
    m_insertSpaces->setChecked(!o.KeepTabs);
    setNumber(m_tabSize, o.TabSize);
    // A stored value other than kClassicMenus counts as the ribbon, so one of the two buttons is
    // ticked in either case.
    m_ribbonMenus->setChecked(o.MenuStyle != kClassicMenus);
    m_classicMenus->setChecked(o.MenuStyle == kClassicMenus);

    m_leftMarginVisible->setChecked(o.LeftMarginVisible);
    m_rightMarginVisible->setChecked(o.RightMarginVisible);
    m_lineNumbers->setChecked(o.LineNumbersVisible);
    setNumber(m_leftMarginWidth, o.LeftMarginWidth);
    setNumber(m_rightMargin, o.RightMargin);
    m_fontName->setCurrentFont(QFont(qtText(o.FontName)));
    // The name asked for and the family the combo box settled on are both remembered. If the file
    // names a font that is not installed and the box shows another family, chosenFontName() can
    // see that the box was not changed and returns the name from the file.
    m_loadedFontName = o.FontName;
    m_loadedFontFamily = m_fontName->currentFont().family().toStdString();
    m_fontSize->setCurrentText(QString::number(o.FontSize));
    m_fontItalic->setChecked(o.FontItalic);
    m_fontBold->setChecked(o.FontBold);
    m_fontUnderline->setChecked(o.FontUnderline);
    // An index outside the list shows the first preset. setCurrentIndex() does not raise
    // activated, so the preset is not loaded over the colours already in m_options.
    m_presets->setCurrentIndex(o.ColorSpeed >= 0 && o.ColorSpeed < m_presets->count()
                                   ? o.ColorSpeed
                                   : 0);
    m_showing = false;
    updateMarginBoxes();
    updateFontSample();
    m_elements->setCurrentRow(0);
    // Needed although the line above selects row 0: if that row was already current no signal
    // comes, and the colour boxes would still show the former options.
    showElement(0);
}

void TFrmEditorProperties::showEvent(QShowEvent *event)
{
    // These three ticks are read back only in accept(), so m_options holds their valid state. They
    // are set again from it in case the boxes and m_options have moved apart since the last
    // showing.
    m_showActiveLine->setChecked(m_options.ShowActiveLine);
    m_codeFolding->setChecked(m_options.CodeFolding);
    m_autoHighlight->setChecked(m_options.AutoHighlightBrackets);
    showPage(0);
    std::vector<std::string> lines;
    for (const char *line : kSampleLines) {
        std::string padded(line);
        // Brings each line to the same width with blanks; a line longer than kSampleWidth would be
        // cut.
        padded.resize(kSampleWidth, ' ');
        lines.push_back(std::move(padded));
    }
    lines.emplace_back();
    m_sample->Memo().Lines().Assign(lines);
    // Comes after the text is in place, and after showPage(0), which has already styled the sample
    // once with its former text.
    restyleSample();
    QDialog::showEvent(event);
}

// Accepts the ids 0 to 2 only, as button() returns null for another id. The sample is restyled
// here because most boxes on the first two pages do not do so themselves; changes made there
// become visible on arriving at the colour page.
void TFrmEditorProperties::showPage(int index)
{
    m_pageButtons->button(index)->setChecked(true);
    m_pages->setCurrentIndex(index);
    restyleSample();
}

void TFrmEditorProperties::showElement(int element)
{
    if (element < 0 || element >= kColorElementCount)
        return;
    m_showing = true;
    const ColorPair &pair = m_options.Colors.Colors[element];
    m_foreground->setColor(pair.Foreground);
    m_background->setColor(pair.Background);
    // One bit per style, in the order of the boxes: 1 bold, 2 italic, 4 underline, 8 strikeout. A
    // style of 5 ticks bold and underline. elementStyleClicked() must use the same order. For an
    // element without styles the boxes are greyed.
    const std::uint8_t style = m_options.Colors.Styles[element];
    QCheckBox *boxes[] = {m_styleBold, m_styleItalic, m_styleUnderline, m_styleStrikeout};
    for (int bit = 0; bit < 4; ++bit) {
        boxes[bit]->setChecked(style & (1 << bit));
        boxes[bit]->setEnabled(ElementHasStyle(element));
    }
    m_showing = false;
}

void TFrmEditorProperties::elementColorChosen(bool foreground)
{
    const int element = m_elements->currentRow();
    if (element < 0 || element >= kColorElementCount)
        return;
    // Writes straight into the working copy, ahead of OK. Options() starts from that copy, so the
    // sample shows the colour at once, and Cancel drops it by reloading the file.
    ColorPair &pair = m_options.Colors.Colors[element];
    (foreground ? pair.Foreground : pair.Background) =
        (foreground ? m_foreground : m_background)->color();
    restyleSample();
}

void TFrmEditorProperties::elementStyleClicked()
{
    const int element = m_elements->currentRow();
    if (m_showing || element < 0 || element >= kColorElementCount)
        return;
    // The mask is built anew from the four boxes instead of flipping one bit: bold and strikeout
    // together give 1 + 8 = 9.
    std::uint8_t style = 0;
    const QCheckBox *boxes[] = {m_styleBold, m_styleItalic, m_styleUnderline, m_styleStrikeout};
    for (int bit = 0; bit < 4; ++bit) {
        if (boxes[bit]->isChecked())
            style |= std::uint8_t(1 << bit);
    }
    m_options.Colors.Styles[element] = style;
    restyleSample();
}

void TFrmEditorProperties::presetChosen(int index)
{
    // The colours must be in m_options before the two calls below, which read them from there. The
    // list row, not this method, carries the preset's number into ColorSpeed.
    m_options.Colors.LoadPreset(index);
    showElement(m_elements->currentRow());
    restyleSample();
}

void TFrmEditorProperties::updateFontSample()
{
    if (m_showing)
        return;
    QFont font = m_fontName->currentFont();
    font.setFixedPitch(true);
    // An empty or zero size becomes 0 and then kSampleFontSize: "12" shows the sample in 12
    // points, an empty box in 9.
    const int size = parseInteger(m_fontSize->currentText()).value_or(0);
    font.setPointSize(size > 0 ? size : kSampleFontSize);
    font.setItalic(m_fontItalic->isChecked());
    font.setBold(m_fontBold->isChecked());
    font.setUnderline(m_fontUnderline->isChecked());
    m_fontSample->setFont(font);
}

void TFrmEditorProperties::updateMarginBoxes()
{
    // Disabling a box does not clear its number. Options() still takes it, so the width or column
    // returns when the margin is made visible again.
    m_leftMarginWidth.edit->setEnabled(m_leftMarginVisible->isChecked());
    m_rightMargin.edit->setEnabled(m_rightMarginVisible->isChecked());
}

void TFrmEditorProperties::restyleSample()
{
    if (m_sample)
        ApplyToEditor(*m_sample, &m_sampleStyler);
}

// Commits the text of a number box and returns the value now held. Text that is no number brings a
// message, and the last accepted value is put back: with 8 held, "abc" ends as 8 again. A readable
// number outside the range is clamped without a message.
int TFrmEditorProperties::readNumber(NumberBox &box)
{
    const auto value = parseInteger(box.edit->text());
    if (!value) {
        // The hint goes in as plain text, never as a format.
        dialogs().error(std::string("Error converting the value to integer in ") + box.hint);
        setNumber(box, box.value);
        return box.value;
    }
    setNumber(box, box.clamp(*value));
    return box.value;
}

// The one place in this code that changes a box's value. It keeps the value and the displayed text
// equal and passes both through the clamp, so a number from the settings file is limited just like
// a typed one.
void TFrmEditorProperties::setNumber(NumberBox &box, int value)
{
    box.value = box.clamp(value);
    box.edit->setText(QString::number(box.value));
}

std::string TFrmEditorProperties::chosenFontName() const
{
    const std::string family = m_fontName->currentFont().family().toStdString();
    // A stored name the system resolves to another family stays as stored until the person
    // picks a font.
    return family == m_loadedFontFamily ? m_loadedFontName : family;
}

// Falls back to the stored size, not to the size used for the sample: with 10 stored and the box
// empty, this returns 10 while the sample is drawn in 9.
int TFrmEditorProperties::chosenFontSize() const
{
    const int size = parseInteger(m_fontSize->currentText()).value_or(0);
    return size > 0 ? size : m_options.FontSize;
}

EditorOptions TFrmEditorProperties::Options() const
{
    // Starting from m_options carries over what the boxes below do not supply: the colours and
    // element styles, and ShowActiveLine, CodeFolding, AutoHighlightBrackets and AutoExpand. A new
    // tick on one of those four therefore has no effect on the sample until accept() copies it.
    EditorOptions o = m_options;
    o.UseCodeInsight = m_useCodeInsight->isChecked();
    o.CodeComplete = m_codeComplete->isChecked();
    o.BackupOnSave = m_backupOnSave->isChecked();
    o.MenuStyle = m_classicMenus->isChecked() ? kClassicMenus : kRibbonMenus;
    o.VerticalScrollBar = m_vscroll->isChecked();
    o.HorizontalScrollBar = m_hscroll->isChecked();
    o.DragDrop = m_dragDrop->isChecked();
    o.SyntaxHighlighting = m_syntaxHighlighting->isChecked();
    o.AutoIndent = m_autoIndent->isChecked();
    o.WordStar = m_wordStar->isChecked();
    o.AutoPositionBrace = m_autoPosition->isChecked();
    // The last committed number, not the text in the box; a number still being typed is missing
    // until readNumber() has run.
    o.TabSize = m_tabSize.value;
    o.KeepTabs = !m_insertSpaces->isChecked();
    o.LeftMarginVisible = m_leftMarginVisible->isChecked();
    o.RightMarginVisible = m_rightMarginVisible->isChecked();
    o.LeftMarginWidth = m_leftMarginWidth.value;
    o.RightMargin = m_rightMargin.value;
    o.LineNumbersVisible = m_lineNumbers->isChecked();
    o.FontName = chosenFontName();
    o.FontSize = chosenFontSize();
    o.FontItalic = m_fontItalic->isChecked();
    o.FontBold = m_fontBold->isChecked();
    o.FontUnderline = m_fontUnderline->isChecked();
    o.ColorSpeed = m_presets->currentIndex();
    return o;
}

void TFrmEditorProperties::takeOptionsFromBoxes()
{
    // Commits the number boxes first, since Options() reads their values and not their texts.
    // Calling it the other way round would store the former numbers.
    for (NumberBox *box : {&m_tabSize, &m_leftMarginWidth, &m_rightMargin})
        readNumber(*box);
    m_options = Options();
}

void TFrmEditorProperties::ApplyToEditor(MemoView &memo, MemoStyler *styler)
{
    // Works for the sample and for a real editor alike: the adapter hides the view, and the values
    // come from the boxes as they stand, saved or not.
    MemoViewSettings target(memo);
    ApplyEditorOptions(Options(), target, styler);
}

// Names the editor that accept() updates. With a null memo, OK saves the options and applies them
// to no editor.
void TFrmEditorProperties::SetMainEditor(MemoView *memo, MemoStyler *styler)
{
    m_mainMemo = memo;
    m_mainStyler.reset(styler);
}

// Reads the button itself, so the answer follows a choice that has not been confirmed yet.
int TFrmEditorProperties::GetMenuScheme() const
{
    return m_classicMenus->isChecked() ? kClassicMenus : kRibbonMenus;
}

bool TFrmEditorProperties::GetAutoPositionBrace() const
{
    return m_autoPosition->isChecked();
}

bool TFrmEditorProperties::GetBackupOnSave() const
{
    return m_backupOnSave->isChecked();
}

void TFrmEditorProperties::SetToolbarStyle(int code)
{
    m_toolbarStyle = code;
    // The last row is the answer when no other code matches, so the loop stops before it. Code 10
    // selects row 3; code 7 is the last row's own, and an unknown 42 also ends there.
    // m_toolbarStyle keeps the 42 until OK replaces it with the code of the selected row.
    int index = 8;
    for (int i = 0; i < 8; ++i) {
        if (kToolbarStyles[i].Code == code) {
            index = i;
            break;
        }
    }
    m_toolbarStyles->setCurrentIndex(index);
}

void TFrmEditorProperties::accept()
{
    guardedSlot("OK", [this] {
        // Options() copies these four from m_options and not from their boxes, so they must be
        // stored before SaveSettings() builds the set to write.
        m_options.ShowActiveLine = m_showActiveLine->isChecked();
        m_options.CodeFolding = m_codeFolding->isChecked();
        m_options.AutoHighlightBrackets = m_autoHighlight->isChecked();
        m_options.AutoExpand = m_autoExpand->isChecked();
        IniFile settings(m_settingsFile);
        SaveSettings(settings);
        // Reached only after saving. An exception from saving leaves the lambda first, so the
        // dialog stays open and the main editor is unchanged.
        QDialog::accept();
        if (m_mainMemo)
            ApplyToEditor(*m_mainMemo, m_mainStyler.get());
        // Takes the item's code, not its row: "Office XP" in row 3 gives 10.
        m_toolbarStyle = m_toolbarStyles->currentData().toInt();
    });
}

void TFrmEditorProperties::reject()
{
    guardedSlot("Cancel", [this] {
        // Colour page changes are already in m_options, so leaving the boxes alone would not undo
        // them; reading the file again restores both. QDialog also calls reject() for Escape and
        // the window's close button, so these take the same path.
        LoadSettings(IniFile(m_settingsFile));
        QDialog::reject();
    });
}

} // namespace qvx
