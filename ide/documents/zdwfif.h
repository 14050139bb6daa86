// Tfzdwfif: the find dialog, created at start-up and reused. In Find mode it searches the
// active document through the main window; in Find-in-files mode it searches a set of files
// (the project's, a folder, the include folders, the examples and drivers, the open files or
// the active one) line by line and lists every matching line in the Output window's find
// list. It keeps the history of searched texts.
#pragma once

#include <memory>
#include <string>

#include <QDialog>
#include <QPointer>

#include "ide/documents/core/search/findinfiles.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace qvx {

class TFrmSearchStatus;

// The main window's find and find-all on its active document.
class ActiveEditorSearch {
public:
    virtual ~ActiveEditorSearch() = default;
    // direction: -1 backward, 0 the entire file, 1 forward.
    virtual bool FindInActiveEditor(const std::string &text, bool matchCase, int direction) = 0;
    // Into the Output window's find list.
    virtual void FindAllInActiveEditor(const std::string &text, bool matchCase,
                                       int direction) = 0;
};

// What else the dialog needs of the main window.
class FindInFilesHost {
public:
    virtual ~FindInFilesHost() = default;
    virtual void ClearFindResults() = 0;
    virtual void AddFindResult(const std::string &line, const std::string &fileName) = 0;
    virtual int FindResultCount() = 0;
    // The first line selected, the Output window shown on its find page, the list in view.
    virtual void ShowFindResults() = 0;
    virtual std::string ProjectDir() = 0;      // ends in '/'; empty without a project
    virtual std::string ProjectBaseName() = 0; // the folder and the project's name
    virtual std::string IncludePath() = 0;     // ';'-separated
    // The window the dialog is centred on; none: the screen.
    virtual QWidget *CentreOn() = 0;
};

class Tfzdwfif final : public QDialog {
    Q_OBJECT
public:
    // The search sets, in the order of the "Search" group.
    enum SearchSet {
        kProjectFiles,
        kGivenDirectory,
        kIncludeDirectories,
        kExamples,
        kOpenFiles,
        kActiveFile,
    };
    static constexpr int kHelpContext = 20322;

    // FormCreate: the history from the settings file's [findhistory].
    Tfzdwfif(std::unique_ptr<FindInFilesHost> host, std::unique_ptr<ActiveEditorSearch> editor,
             const std::string &settingsFile);
    ~Tfzdwfif() override;

    // The documents searched in place of their files; the main window's list.
    void SetDocumentList(TeditorFileList *documents) { m_documents = documents; }
    // The main window's own operations take the place of the plain ones.
    void SetActiveEditorSearch(std::unique_ptr<ActiveEditorSearch> editor);

    // The main window's entry points: the modal dialog in either mode, and Find All over the
    // project's files without showing it.
    void ShowFindTextDialog(const std::string &text);
    void ShowFindInFiles(const std::string &text);
    void FindAllInFiles(const std::string &text);

    // The two modes; an empty text keeps the one typed before.
    void PrepareFind(const std::string &text);
    void PrepareFindInFiles(const std::string &text);

    // Handlers.
    void FindBtnClick();
    void FindAllBtnClick();
    void searchinClick();
    void dirbutClick();
    void fifbutClick();

    const FindHistory &History() const { return m_history; }
    void SaveFindHistory(IniFile &settings) const { m_history.Save(settings); }

    // -1, 0 or 1 from the direction group; the chosen search set.
    int SearchDirection() const;
    int SearchIn() const;
    void SetSearchIn(int set);
    bool InFilesMode() const;

    QComboBox &Key() const { return *m_key; }
    QCheckBox &IgnoreCase() const { return *m_ignorecase; }
    QGroupBox &SearchDirGroup() const { return *m_searchdir; }
    QGroupBox &SearchInGroup() const { return *m_searchin; }
    QGroupBox &DirectoryGroup() const { return *m_GroupBox1; }
    QLineEdit &TheDirectory() const { return *m_thedirectory; }
    QPushButton &DirButton() const { return *m_dirbut; }
    QCheckBox &IncludeSubdirs() const { return *m_IncludeSubdirChk; }
    QPushButton &FindButton() const { return *m_FindBtn; }
    QPushButton &FindAllButton() const { return *m_FindAllBtn; }
    QPushButton &FindInFilesButton() const { return *m_fifbut; }

signals:
    // A folder search put up its status window (it lives until that folder is searched).
    void searchStatusShown(qvx::TFrmSearchStatus *status);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildForm();
    void FormShow();
    std::string keyText() const;
    void addToHistory(const std::string &text);
    // False when a file could not be read: the whole search ends.
    bool runSearchSet(const LineSearcher &searcher);
    bool searchFile(const LineSearcher &searcher, const std::string &fileName,
                    TFrmSearchStatus *status = nullptr);
    bool searchFolder(const LineSearcher &searcher, const std::string &folderText,
                      bool subfolders);

    std::unique_ptr<FindInFilesHost> m_host;
    std::unique_ptr<ActiveEditorSearch> m_editor;
    TeditorFileList *m_documents = nullptr;
    FindHistory m_history;
    bool m_searching = false;

    QComboBox *m_key;
    QCheckBox *m_ignorecase;
    QGroupBox *m_searchdir;
    QButtonGroup *m_searchdirButtons;
    QGroupBox *m_searchin;
    QButtonGroup *m_searchinButtons;
    QGroupBox *m_GroupBox1;
    QLineEdit *m_thedirectory;
    QPushButton *m_dirbut;
    QCheckBox *m_IncludeSubdirChk;
    QPushButton *m_FindBtn;
    QPushButton *m_FindAllBtn;
    QPushButton *m_fifbut;
};

} // namespace qvx
