// TFzdwfileass, "Registry Entries": which program opens each kind of file the compilers read
// and write, the five places of the Open/Save dialogs, and the machine-wide entries of the
// install folder. Every effect is a write to the registry store; the close box changes nothing.
#pragma once

#include <array>
#include <string_view>
#include <vector>

#include <QDialog>

#include "common/fileassoc/fileassoc.h"
#include "common/fileassoc/places.h"

class QAbstractButton;
class QButtonGroup;
class QComboBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTableWidget;
class QToolButton;

namespace qvx {

inline constexpr int kFileAssociationsHelp = 20404;

class TFzdwfileass final : public QDialog {
    Q_OBJECT
public:
    explicit TFzdwfileass(QWidget *parent = nullptr);

    // Shows page 1 to 4 and sets the other page buttons up.
    void SelectPage(int page);
    int CurrentPage() const;
    void Apply();
    void ShowLocations();

    QToolButton &pageButton(int page) { return *m_pageButtons.at(page - 1); }
    QTableWidget &grid() { return *m_grid; }
    // The radio items of the extension's row ("C", "HEX", ...); nullptr when it has none.
    QButtonGroup *choices(std::string_view extension);
    QComboBox &placeCombo(int place) { return *m_places.at(place); }
    QToolButton &browseButton(int place) { return *m_browse.at(place); }
    QPushButton &zdwDefaultButton() { return *m_zdwDefault; }
    QPushButton &desktopDefaultButton() { return *m_desktopDefault; }
    // 0 the install folder found, 1 "InstallDir", 2 qvxc's App Paths, 3 the IDE's.
    QLabel &locationValue(int line) { return *m_locations.at(line); }
    QPushButton &synchronizeButton() { return *m_synchronize; }
    QPushButton &applyButton() { return *m_apply; }
    bool PlacesChanged() const { return m_placesChanged; }

private:
    QWidget *buildAssociationsPage();
    QWidget *buildPlacesPage();
    QWidget *buildLocationsPage();
    void AddExtensionRow(const Registry &registry, const ExtensionEntry &entry);
    void LoadPlaces(const Registry &registry);
    void showPlaces(const PlaceTexts &texts);
    void browse(int place);
    void synchronize();

    std::array<QToolButton *, 4> m_pageButtons{};
    QStackedWidget *m_pages = nullptr;
    bool m_selecting = false;

    QTableWidget *m_grid = nullptr;
    std::vector<TFileAssocRow> m_rows;
    std::vector<QButtonGroup *> m_groups;

    std::array<QComboBox *, kPlaceCount> m_places{};
    std::array<QToolButton *, kPlaceCount> m_browse{};
    QPushButton *m_zdwDefault = nullptr;
    QPushButton *m_desktopDefault = nullptr;
    bool m_placesChanged = false;
    bool m_showingPlaces = false;

    std::array<QLabel *, 4> m_locations{};
    QPushButton *m_synchronize = nullptr;
    QPushButton *m_apply = nullptr;
};

// Runs the dialog modally.
void ShowFileAssociations(QWidget *parent = nullptr);

// Hands the places of "PlacesBar" that have a folder here to the file dialogs.
void UpdateFileDialogPlaces(const Registry &registry);

} // namespace qvx
