/*
 * Builds and runs a four-page dialog that edits registry entries: file associations, the places of
 * the Open and Save dialogs, and the install locations. The constructor creates the pages first
 * and then fills them from the registry, because the filling writes into widgets the page builders
 * store in members. Choices stay in the widgets until Apply writes them and closes the form,
 * whereas the synchronize button writes at once. A changed-places flag decides whether Apply saves
 * the places; after saving, the sidebar of the file dialogs is rebuilt from the registry.
 */
#include "ide/shell/zdwfileass.h"

#include <algorithm>

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStyle>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/exportframe.h"
#include "common/fileassoc/locations.h"
#include "ide/reportingfailure.h"
#include "ui/dialogs.h"
#include "ui/helpbutton.h"
#include "ui/qtplatform.h"
#include "ui/qttext.h"

namespace qvx {

namespace {

constexpr int kRowHeight = 25;
// The order is that of the pages in the stack. Pages are numbered from 1, so page 3 has caption 2
// here and widget 2 in the stack.
constexpr std::array<const char *, 4> kPageCaptions{"File Associations", "Open/Save Places",
                                                    "ZDW Location", "MPLAB Plug-In"};
// Matched by position with the values array in ShowLocations; a change of order has to be made in
// both.
constexpr std::array<const char *, 4> kLocationLabels{
    "Actual QVX Directory:", "Registry Install Directory:", "Registry Command Line Location:",
    "Registry IDE Location:"};

} // namespace

TFzdwfileass::TFzdwfileass(QWidget *parent) : QDialog(parent)
{
    setWindowTitle("Registry Entries");
    auto *pageColumn = new QVBoxLayout;
    auto *pageGroup = new QButtonGroup(this);
    pageGroup->setExclusive(false); // SelectPage keeps one down
    for (int page = 1; page <= 4; ++page) {
        auto *button = new QToolButton(this);
        button->setText(kPageCaptions[page - 1]);
        button->setCheckable(true);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // The page number serves as the button's id, so idClicked hands it directly to SelectPage.
        pageGroup->addButton(button, page);
        pageColumn->addWidget(button);
        m_pageButtons[page - 1] = button;
    }
    pageColumn->addStretch();
    connect(pageGroup, &QButtonGroup::idClicked, this, [this](int page) {
        guardedSlot("TFzdwfileass.SelectPage", [&] { SelectPage(page); });
    });

    m_pages = new QStackedWidget(this);
    m_pages->addWidget(buildAssociationsPage());
    m_pages->addWidget(buildPlacesPage());
    m_pages->addWidget(buildLocationsPage());
    m_pages->addWidget(new QWidget(this)); // MPLAB Plug-In: nothing to set here

    auto *buttons = new QDialogButtonBox(this);
    m_apply = buttons->addButton("Apply", QDialogButtonBox::AcceptRole);
    connect(m_apply, &QPushButton::clicked, this,
            [this] { reportingFailure("TFzdwfileass.Apply", [this] { Apply(); }); });

    auto *right = new QVBoxLayout;
    right->addWidget(m_pages, 1);
    right->addWidget(buttons);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(pageColumn);
    layout->addLayout(right, 1);
    attachHelpButton(this, kFileAssociationsHelp);

    // From here on the widgets are filled: the rows need m_grid, the places their combos and the
    // locations their labels, so this part has to follow the page builders.
    const Registry registry;
    for (const ExtensionEntry &entry : ExtensionTable())
        AddExtensionRow(registry, entry);
    LoadPlaces(registry);
    ShowLocations();
    SelectPage(1);
    resize(640, 480);
}

QWidget *TFzdwfileass::buildAssociationsPage()
{
    m_grid = new QTableWidget(0, 2, this);
    m_grid->setHorizontalHeaderLabels({"Extension", "Windows File Association"});
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setDefaultSectionSize(kRowHeight);
    // Column 1 takes the client width that column 0 leaves.
    m_grid->horizontalHeader()->setStretchLastSection(true);
    // Neither selecting nor editing cells is possible; the radio buttons placed in column 1 take
    // the input.
    m_grid->setSelectionMode(QAbstractItemView::NoSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return m_grid;
}

QWidget *TFzdwfileass::buildPlacesPage()
{
    auto *page = new QWidget(this);
    auto *grid = new QGridLayout(page);
    const std::vector<PlaceEntry> entries = PlaceEntries();
    for (int place = 0; place < kPlaceCount; ++place) {
        auto *combo = new QComboBox(page);
        combo->setEditable(true);
        // A folder can be typed freely, but pressing Enter does not add it to the drop-down list.
        combo->setInsertPolicy(QComboBox::NoInsert);
        for (const PlaceEntry &entry : entries)
            combo->addItem(qtText(entry.Text));
        connect(combo, &QComboBox::editTextChanged, this, [this] {
            // The signal also fires when showPlaces sets the texts. Its flag keeps such a fill
            // from counting as an edit by the user.
            if (!m_showingPlaces)
                m_placesChanged = true;
        });
        auto *browse = new QToolButton(page);
        browse->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
        browse->setToolTip("Browse for a folder");
        connect(browse, &QToolButton::clicked, this,
                [this, place] {
                    // The local button variable hides the method of the same name, hence the
                    // explicit this.
                    reportingFailure("TFzdwfileass.Browse", [this, place] { this->browse(place); });
                });
        grid->addWidget(combo, place, 0);
        grid->addWidget(browse, place, 1);
        m_places[place] = combo;
        m_browse[place] = browse;
    }
    m_zdwDefault = new QPushButton("ZDW Default", page);
    m_desktopDefault = new QPushButton("Desktop Default", page);
    connect(m_zdwDefault, &QPushButton::clicked, this, [this] {
        guardedSlot("TFzdwfileass.showPlaces", [&] {
            showPlaces(ZdwDefaultPlaces());
            // showPlaces suppresses the change mark while it fills the combos, so the handler sets
            // it afterwards; otherwise Apply would not save the defaults.
            m_placesChanged = true;
        });
    });
    connect(m_desktopDefault, &QPushButton::clicked, this, [this] {
        guardedSlot("TFzdwfileass.showPlaces", [&] {
            showPlaces(DesktopDefaultPlaces());
            m_placesChanged = true;
        });
    });
    auto *defaults = new QHBoxLayout;
    defaults->addWidget(m_zdwDefault);
    defaults->addWidget(m_desktopDefault);
    defaults->addStretch();
    // The two buttons span both columns in the row below the last place; the empty row after them
    // takes the spare height.
    grid->addLayout(defaults, kPlaceCount, 0, 1, 2);
    grid->setRowStretch(kPlaceCount + 1, 1);
    grid->setColumnStretch(0, 1);
    return page;
}

QWidget *TFzdwfileass::buildLocationsPage()
{
    auto *page = new QWidget(this);
    auto *column = new QVBoxLayout(page);
    for (std::size_t line = 0; line < kLocationLabels.size(); ++line) {
        column->addWidget(new QLabel(kLocationLabels[line], page));
        m_locations[line] = new QLabel(page);
        m_locations[line]->setTextInteractionFlags(Qt::TextSelectableByMouse);
        column->addWidget(m_locations[line]);
    }
    m_synchronize = new QPushButton("Synchronize Registry", page);
    connect(m_synchronize, &QPushButton::clicked, this,
            [this] {
                reportingFailure("TFzdwfileass.Synchronize", [this] { synchronize(); });
            });
    column->addWidget(m_synchronize, 0, Qt::AlignLeft);
    column->addStretch();
    return page;
}

// Adds one grid row with a radio button for each choice. The button id is the index of its item,
// so the third choice has id 2, and this id is what Apply passes on. m_rows and m_groups grow
// together and must keep the same order, because choices and Apply pair them by index.
void TFzdwfileass::AddExtensionRow(const Registry &registry, const ExtensionEntry &entry)
{
    TFileAssocRow row = BuildFileAssocRow(registry, entry);
    const int index = m_grid->rowCount();
    m_grid->insertRow(index);
    m_grid->setItem(index, 0, new QTableWidgetItem(qtText("." + row.Extension)));
    auto *cell = new QWidget(m_grid);
    auto *items = new QHBoxLayout(cell);
    items->setContentsMargins(4, 0, 4, 0);
    auto *group = new QButtonGroup(cell);
    for (std::size_t item = 0; item < row.Items.size(); ++item) {
        auto *radio = new QRadioButton(qtText(row.Items[item]), cell);
        group->addButton(radio, static_cast<int>(item));
        items->addWidget(radio);
    }
    items->addStretch();
    // If no button has the id InitialChoice, none is checked, and checkedId gives -1 until the
    // user picks one.
    if (QAbstractButton *selected = group->button(row.InitialChoice))
        selected->setChecked(true);
    // The table takes ownership of the cell, and the group is a child of the cell. The pointers in
    // m_groups therefore stay valid as long as the row keeps this widget.
    m_grid->setCellWidget(index, 1, cell);
    m_rows.push_back(std::move(row));
    m_groups.push_back(group);
}

// The extension is given without its dot, as the rows store it; the dot is added just for display.
// An extension without a row gives null.
QButtonGroup *TFzdwfileass::choices(std::string_view extension)
{
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].Extension == extension)
            return m_groups[i];
    }
    return nullptr;
}

// Numbers outside 1 to 4 are ignored, and m_selecting stops a nested call while the buttons are
// being set. A click on the button that is already down makes Qt release it; the loop presses it
// again, so the current page keeps its button down.
void TFzdwfileass::SelectPage(int page)
{
    if (m_selecting || page < 1 || page > static_cast<int>(m_pageButtons.size()))
        return;
    m_selecting = true;
    for (int i = 1; i <= static_cast<int>(m_pageButtons.size()); ++i)
        m_pageButtons[i - 1]->setChecked(i == page);
    m_pages->setCurrentIndex(page - 1);
    m_selecting = false;
}

int TFzdwfileass::CurrentPage() const
{
    return m_pages->currentIndex() + 1;
}

void TFzdwfileass::LoadPlaces(const Registry &registry)
{
    LoadedPlaces loaded;
    try {
        // The qualified name is needed because the member function hides the free function of the
        // same name.
        loaded = qvx::LoadPlaces(registry);
    } catch (const std::exception &error) {
        // A place the store cannot read: said once, and the desktop's set offered instead.
        dialogs().error(error.what());
        loaded.Texts = DesktopDefaultPlaces();
    }
    showPlaces(loaded.Texts);
    // What was just loaded, the desktop's set included, does not count as a change, so Apply
    // leaves the stored places alone until the user alters something.
    m_placesChanged = false;
}

void TFzdwfileass::showPlaces(const PlaceTexts &texts)
{
    m_showingPlaces = true;
    for (int place = 0; place < kPlaceCount; ++place) {
        QComboBox &combo = *m_places[place];
        const QString text = qtText(texts[place]);
        // The index has to be set before the text. For a text that is not in the list findText
        // gives -1, which empties the edit field, and setEditText then fills it in.
        combo.setCurrentIndex(combo.findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
        combo.setEditText(text);
    }
    m_showingPlaces = false;
}

void TFzdwfileass::browse(int place)
{
    QComboBox &combo = *m_places.at(place);
    const std::string current = combo.currentText().toStdString();
    // The dialog starts in the current entry when that is a path. An entry that stands for another
    // kind of place is no folder to start from, so an empty one is passed.
    const bool isPath = std::holds_alternative<std::string>(PlaceValueOfText(current));
    const auto folder = dialogs().chooseFolder("Select Folder", isPath ? current : std::string());
    if (!folder)
        return;
    combo.setEditText(qtText(*folder));
    // Set by hand as well, since picking the folder already shown changes no text and sends no
    // signal.
    m_placesChanged = true;
}

// Reads the registry afresh on each call, so after synchronize the labels show what is stored and
// not what was meant to be written.
void TFzdwfileass::ShowLocations()
{
    const Locations locations = ReadLocations(Registry());
    const std::array<const std::string *, 4> values{&locations.Actual, &locations.InstallDir,
                                                    &locations.CommandLine, &locations.Ide};
    for (std::size_t line = 0; line < values.size(); ++line)
        m_locations[line]->setText(qtText("   " + *values[line]));
}

void TFzdwfileass::synchronize()
{
    Registry registry;
    SynchronizeRegistry(registry);
    ShowLocations();
}

// Registers the file types, applies the checked choice of each row and then saves the places if
// they changed. An exception on the way skips accept, so the dialog stays open, while entries
// written before it remain.
void TFzdwfileass::Apply()
{
    Registry registry;
    RegisterFileTypes(registry);
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        ApplyChoice(registry, m_rows[i], m_groups[i]->checkedId());
    if (m_placesChanged) {
        PlaceTexts texts;
        for (int place = 0; place < kPlaceCount; ++place)
            texts[place] = m_places[place]->currentText().toStdString();
        SavePlaces(registry, texts);
        // Cleared after the save has succeeded, so a failed save is tried again on the next Apply.
        m_placesChanged = false;
        UpdateFileDialogPlaces(registry);
    }
    accept();
}

void ShowFileAssociations(QWidget *parent)
{
    reportingFailure("File Associations", [parent] {
        TFzdwfileass form(parent);
        closeWhenHeadless(&form);
        form.exec();
    });
}

// Turns the stored places into the sidebar list of the file dialogs. Places without a folder text
// are left out and repeats are dropped, with the first occurrence keeping its position: A, B,
// empty, A becomes A, B.
void UpdateFileDialogPlaces(const Registry &registry)
{
    std::vector<std::string> folders;
    for (const PlaceValue &place : ReadPlacesBar(registry)) {
        std::string folder = asFolderText(PlaceFolder(place));
        if (!folder.empty() && std::find(folders.begin(), folders.end(), folder) == folders.end())
            folders.push_back(std::move(folder));
    }
    setSidebarFolders(std::move(folders));
}

} // namespace qvx
