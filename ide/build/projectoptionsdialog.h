// Tfzdwinc, "Project Options": four pages behind the side buttons "Files", "Include Files",
// "Global Defines" and "Output Files" over the values of a project file (or the defaults of
// the settings file). The window shows and collects; what the values become and what Apply
// does is ide/build/core/projectoptions.h.
#pragma once

#include <QDialog>

#include "common/devicerecord.h"
#include "ide/build/core/projectoptions.h"

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QTableWidget;
class QToolButton;

namespace qvx {

class CompileHost;

// No page of the IDE help is named for the dialog; this number is its own.
inline constexpr int kProjectOptionsHelp = 33100;

class Tfzdwinc final : public QDialog {
    Q_OBJECT
public:
    // Reads the options; IoError when a symbol file of the project cannot be read.
    Tfzdwinc(const ProjectNames &names, int mode, CompilerSet compilers, CompileHost &host,
             QWidget *parent = nullptr);

    // After Apply: the names the main window takes over.
    const ProjectNames &Applied() const { return m_result; }

    QStackedWidget &Pages() { return *m_pages; }
    QPushButton &ApplyButton() { return *m_apply; }
    QTableWidget &DefinesGrid() { return *m_defines; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildFilesPage(CompilerSet compilers);
    QWidget *buildIncludePage();
    QWidget *buildDefinesPage();
    QWidget *buildOutputPage();
    QWidget *buildProjectRow();
    void showPage(ProjectOptionsPage page);

    void showModel();
    void showOutput(const FileFormatOptions &output);
    void showDefines(const std::vector<GlobalDefine> &defines);
    void collect();
    FileFormatOptions collectOutput() const;
    std::vector<GlobalDefine> collectDefines() const;

    // The pages' buttons.
    void errorFormatChosen(int format);
    void multipleUnitsToggled(bool checked);
    void addSource();
    void moveInclude(int by);
    void saveDefines();
    void loadDefines();
    void chooseProjectFile();
    void applyClicked();

    ProjectNames m_names;
    ProjectOptionsState m_state;
    ProjectNames m_result;
    CompileHost &m_host;

    QStackedWidget *m_pages = nullptr;
    QButtonGroup *m_sideButtons = nullptr;
    QWidget *m_projectRow = nullptr;
    QLineEdit *m_projectFile = nullptr;
    QCheckBox *m_makeDefault = nullptr;
    QPushButton *m_apply = nullptr;

    QComboBox *m_target = nullptr;
    QListWidget *m_sources = nullptr;
    QCheckBox *m_multiple = nullptr;
    QCheckBox *m_link = nullptr;

    QListWidget *m_includes = nullptr;
    QLineEdit *m_folder = nullptr;

    QCheckBox *m_definesEnabled = nullptr;
    QTableWidget *m_defines = nullptr;

    QButtonGroup *m_debug = nullptr;
    QButtonGroup *m_error = nullptr;
    QButtonGroup *m_object = nullptr;
    QButtonGroup *m_list = nullptr;
    QCheckBox *m_scratch = nullptr;
    QCheckBox *m_statistics = nullptr;
    QCheckBox *m_callTree = nullptr;
    QCheckBox *m_allErrors = nullptr;
    QCheckBox *m_allWarnings = nullptr;
    QComboBox *m_stayUpNoErrors = nullptr;
    QComboBox *m_stayUpOnError = nullptr;
};

} // namespace qvx
