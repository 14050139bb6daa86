/*
 * Serves two searches with one form: finding text in the active editor, and finding it across a
 * set of files. Whether the Search group is hidden is the mode switch, set by the Prepare methods
 * and read through InFilesMode, so they must run before the form is shown or a search starts. Find
 * asks the editor for one match; Find All clears the host's result list, lets the editor or
 * runSearchSet fill it, and shows it if anything was found. File searches all end in searchFile,
 * which passes each hit to the host.
 */
#include "ide/documents/zdwfif.h"

#include <filesystem>
#include <system_error>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

#include "common/exportframe.h"
#include "ide/documents/core/base/editorfilebase.h"
#include "ide/documents/core/base/editorfilelist.h"
#include "ide/documents/frmsearchstat.h"
#include "platform/inifile.h"
#include "platform/paths.h"
#include "ui/dialogs.h"
#include "ui/combolist.h"
#include "ui/helpbutton.h"
#include "ui/hourglass.h"
#include "ui/qttext.h"

namespace qvx {

namespace {

constexpr const char *kNotFound = "String not found.";

// Ids count from 0 in list order and carry meaning: SearchDirection computes with them and
// SearchIn compares them with the set constants. Reordering the texts changes what a choice does.
QButtonGroup *radioGroup(QGroupBox *box, std::initializer_list<const char *> items)
{
    auto *buttons = new QButtonGroup(box);
    auto *layout = new QVBoxLayout(box);
    int id = 0;
    for (const char *item : items) {
        auto *radio = new QRadioButton(qtText(item), box);
        buttons->addButton(radio, id++);
        layout->addWidget(radio);
    }
    return buttons;
}

// A path that cannot be examined counts as absent, because the error_code overload does not throw.
// A folder counts as existing too.
bool exists(const std::string &path)
{
    std::error_code error;
    return std::filesystem::exists(path, error);
}

} // namespace

Tfzdwfif::Tfzdwfif(std::unique_ptr<FindInFilesHost> host,
                   std::unique_ptr<ActiveEditorSearch> editor, const std::string &settingsFile)
    : m_host(std::move(host)), m_editor(std::move(editor))
{
    // The form must be built first, as it creates the combo box that the loaded history is put
    // into.
    buildForm();
    m_history.Load(IniFile(settingsFile));
    fillComboList(*m_key, m_history.Texts());
}

Tfzdwfif::~Tfzdwfif() = default;

void Tfzdwfif::buildForm()
{
    setWindowTitle(QStringLiteral("Find in Files"));
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    m_key = new QComboBox(this);
    m_key->setEditable(true);
    // Stops Qt from adding typed text to the list on Enter; entries come from m_history through
    // fillComboList.
    m_key->setInsertPolicy(QComboBox::NoInsert);
    m_key->setMinimumWidth(260);
    m_ignorecase = new QCheckBox(QStringLiteral("Ignore Case"), this);
    m_ignorecase->setChecked(true);

    m_searchdir = new QGroupBox(QStringLiteral("Direction from cursor"), this);
    m_searchdirButtons = radioGroup(m_searchdir, {"Backward", "Entire File", "Forward"});
    // Button 2 is "Forward", which SearchDirection reports as 1.
    m_searchdirButtons->button(2)->setChecked(true);
    m_searchin = new QGroupBox(QStringLiteral("Search"), this);
    // The order of these texts must match the constants used as cases in runSearchSet.
    m_searchinButtons = radioGroup(m_searchin, {"Files in project", "Files in given directory",
                                                "Files in include directories",
                                                "Files in QVX examples", "Open files",
                                                "Active file"});
    m_searchinButtons->button(kProjectFiles)->setChecked(true);

    m_GroupBox1 = new QGroupBox(QStringLiteral("Given Directory Options"), this);
    m_thedirectory = new QLineEdit(qtText(tempFolder()), m_GroupBox1);
    m_dirbut = new QPushButton(QStringLiteral("..."), m_GroupBox1);
    // Keeps Enter from opening the folder chooser: push buttons in a dialog are otherwise
    // candidates for the default button.
    m_dirbut->setAutoDefault(false);
    m_IncludeSubdirChk = new QCheckBox(QStringLiteral("Include subdirectories"), m_GroupBox1);
    auto *directory = new QGridLayout(m_GroupBox1);
    directory->addWidget(new QLabel(QStringLiteral("Mask:"), m_GroupBox1), 0, 0);
    directory->addWidget(m_thedirectory, 0, 1);
    directory->addWidget(m_dirbut, 0, 2);
    directory->addWidget(m_IncludeSubdirChk, 1, 1);

    m_FindBtn = new QPushButton(QStringLiteral("Find"), this);
    m_FindAllBtn = new QPushButton(QStringLiteral("Find All"), this);
    m_fifbut = new QPushButton(QStringLiteral("Find in files..."), this);

    auto *left = new QVBoxLayout;
    auto *keyRow = new QHBoxLayout;
    keyRow->addWidget(new QLabel(QStringLiteral("Text to find:"), this));
    keyRow->addWidget(m_key, 1);
    left->addLayout(keyRow);
    left->addWidget(m_ignorecase);
    left->addWidget(m_searchdir);
    left->addWidget(m_searchin);
    left->addWidget(m_GroupBox1);
    auto *buttons = new QVBoxLayout;
    buttons->setSpacing(7);
    buttons->addWidget(m_FindBtn);
    buttons->addWidget(m_FindAllBtn);
    buttons->addWidget(m_fifbut);
    buttons->addStretch(1);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons);
    attachHelpButton(this, kHelpContext);

    // Makes a slot that runs a member handler inside guardedSlot. The name and the member pointer
    // are captured by value because the slot runs long after this function has returned; the name
    // is kept as a pointer, so it must be a string literal or live as long.
    const auto handle = [this](const char *name, void (Tfzdwfif::*handler)()) {
        return [this, name, handler] { guardedSlot(name, [&] { (this->*handler)(); }); };
    };
    connect(m_FindBtn, &QPushButton::clicked, this,
            handle("FindBtnClick", &Tfzdwfif::FindBtnClick));
    connect(m_FindAllBtn, &QPushButton::clicked, this,
            handle("FindAllBtnClick", &Tfzdwfif::FindAllBtnClick));
    connect(m_fifbut, &QPushButton::clicked, this, handle("fifbutClick", &Tfzdwfif::fifbutClick));
    connect(m_dirbut, &QPushButton::clicked, this, handle("dirbutClick", &Tfzdwfif::dirbutClick));
    // idClicked comes from user clicks only, which is why SetSearchIn calls searchinClick itself.
    for (QButtonGroup *group : {m_searchinButtons, m_searchdirButtons})
        connect(group, &QButtonGroup::idClicked, this,
                handle("searchinClick", &Tfzdwfif::searchinClick));
    searchinClick();
}

void Tfzdwfif::SetActiveEditorSearch(std::unique_ptr<ActiveEditorSearch> editor)
{
    // The editor may be null: Find then reports that nothing was found, and Find All outside files
    // mode searches nothing.
    m_editor = std::move(editor);
}

void Tfzdwfif::ShowFindTextDialog(const std::string &text)
{
    // Preparing comes before exec because showing the dialog runs FormShow, which picks the
    // default button from those left unhidden.
    PrepareFind(text);
    exec();
}

void Tfzdwfif::ShowFindInFiles(const std::string &text)
{
    PrepareFindInFiles(text);
    exec();
}

void Tfzdwfif::FindAllInFiles(const std::string &text)
{
    m_key->setEditText(qtText(text));
    m_ignorecase->setChecked(true);
    SetSearchIn(kProjectFiles);
    m_searchdir->setVisible(true);
    // Puts the form in files mode, so that the click below searches the project and not the active
    // editor. The dialog itself is not opened.
    m_searchin->setVisible(true);
    FindAllBtnClick();
}

void Tfzdwfif::PrepareFind(const std::string &text)
{
    setWindowTitle(QStringLiteral("Find"));
    if (!text.empty())
        m_key->setEditText(qtText(text));
    m_key->setFocus();
    // The Search group is hidden in this mode, so the choice is not used for searching; it moves
    // the selection off the given directory, which leaves the directory options disabled.
    SetSearchIn(kProjectFiles);
    m_searchin->setVisible(false);
    m_FindBtn->setVisible(true);
    m_FindBtn->setDefault(true);
    m_fifbut->setVisible(true);
    m_searchdir->setVisible(true);
    searchinClick();
}

void Tfzdwfif::PrepareFindInFiles(const std::string &text)
{
    setWindowTitle(QStringLiteral("Find in files"));
    if (!text.empty())
        m_key->setEditText(qtText(text));
    m_key->setFocus();
    m_searchin->setVisible(true);
    m_searchin->setEnabled(true);
    m_searchdir->setVisible(false);
    m_FindBtn->setVisible(false);
    m_fifbut->setVisible(false);
    // The project search reads its file list from the .sym file, so without one the given
    // directory is offered instead.
    if (exists(m_host->ProjectBaseName() + ".sym")) {
        SetSearchIn(kProjectFiles);
    } else {
        SetSearchIn(kGivenDirectory);
        // Without a project there is no folder to offer: the text stays as it was.
        if (const std::string folder = m_host->ProjectDir(); !folder.empty())
            m_thedirectory->setText(qtText(folder));
    }
    searchinClick();
}

void Tfzdwfif::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    guardedSlot("FormShow", [this] { FormShow(); });
}

void Tfzdwfif::FormShow()
{
    QWidget *owner = m_host->CentreOn();
    const QRect area = owner ? owner->frameGeometry()
                             : (screen() ? screen()->availableGeometry() : QRect());
    // Centres the dialog on the owner, or on the screen without one; with neither it stays put.
    // For an area centred at (500, 400) and a 300 by 200 dialog, rect().center() is (149, 99) and
    // the dialog moves to (351, 301).
    if (area.isValid())
        move(area.center() - rect().center());
    m_key->setFocus();
    m_key->lineEdit()->selectAll();
    // The first button not hidden becomes the default and the others lose it: "Find" in text mode,
    // "Find All" in files mode, where the other two are hidden.
    bool taken = false;
    for (QPushButton *button : {m_FindBtn, m_FindAllBtn, m_fifbut}) {
        const bool isDefault = !taken && !button->isHidden();
        button->setDefault(isDefault);
        taken = taken || isDefault;
    }
}

void Tfzdwfif::searchinClick()
{
    const bool given = SearchIn() == kGivenDirectory;
    m_GroupBox1->setEnabled(given);
    for (QWidget *control : std::initializer_list<QWidget *>{m_thedirectory, m_dirbut,
                                                             m_IncludeSubdirChk})
        control->setEnabled(given);
}

void Tfzdwfif::dirbutClick()
{
    const std::optional<std::string> folder =
        dialogs().chooseFolder("Select a Folder", m_thedirectory->text().toStdString());
    // No folder comes back when the choice was cancelled, and the text then stays.
    if (folder)
        m_thedirectory->setText(qtText(*folder));
}

void Tfzdwfif::fifbutClick()
{
    // The dialog is already open, so no show event follows the change of mode; FormShow is called
    // by hand to choose the new default button. The empty text keeps what the user has typed.
    PrepareFindInFiles({});
    FormShow();
}

void Tfzdwfif::FindBtnClick()
{
    const std::string text = keyText();
    // Recorded before the search, so text that is not found is remembered as well.
    addToHistory(text);
    // The editor is given the inverse of the "Ignore Case" box, while LineSearcher in
    // FindAllBtnClick is given the box as it stands.
    if (m_editor &&
        m_editor->FindInActiveEditor(text, !m_ignorecase->isChecked(), SearchDirection())) {
        accept();
        return;
    }
    dialogs().warning(kNotFound);
}

void Tfzdwfif::FindAllBtnClick()
{
    // The status window lets events through; a second click must not start a second search
    // over the list the first one fills.
    if (m_searching)
        return;
    m_searching = true;
    // Resets the flag on each way out, the early return and exceptions included; a flag left set
    // would make every later click return at once.
    struct Done {
        bool &flag;
        ~Done() { flag = false; }
    } done{m_searching};
    const Hourglass hourglass;

    const std::string text = keyText();
    // Emptied before searching, so that the count tested below holds no results of an earlier
    // search.
    m_host->ClearFindResults();
    addToHistory(text);
    // The return value is ignored on purpose: after an unreadable file, the hits found before it
    // are still shown.
    if (InFilesMode())
        runSearchSet(LineSearcher(text, m_ignorecase->isChecked()));
    else if (m_editor)
        m_editor->FindAllInActiveEditor(text, !m_ignorecase->isChecked(), SearchDirection());

    if (m_host->FindResultCount() == 0) {
        dialogs().warning(kNotFound);
        return;
    }
    m_host->ShowFindResults();
    // FindAllInFiles can get here without the dialog being open, and then there is nothing to
    // close.
    if (isVisible())
        accept();
}

// Returns false when a file could not be searched, which ends the whole set; having nothing to
// search counts as true.
bool Tfzdwfif::runSearchSet(const LineSearcher &searcher)
{
    switch (SearchIn()) {
    case kProjectFiles: {
        const std::string symbolFile = m_host->ProjectBaseName() + ".sym";
        // The base name is tested as well, since an empty one would make the path ".sym" in the
        // current folder.
        if (m_host->ProjectBaseName().empty() || !exists(symbolFile)) {
            dialogs().error("Project must be compiled first.");
            return true;
        }
        for (const std::string &file : ProjectSearchFiles(symbolFile, m_host->ProjectDir()))
            if (!searchFile(searcher, file))
                return false;
        return true;
    }
    case kGivenDirectory:
        return searchFolder(searcher, m_thedirectory->text().toStdString(),
                            m_IncludeSubdirChk->isChecked());
    case kIncludeDirectories:
        // Subfolders are included whatever the checkbox says, as that option belongs to the given
        // directory. A missing folder is reported by searchFolder and the loop goes on to the
        // next.
        for (const std::string &folder : SplitIncludePath(m_host->IncludePath()))
            if (!searchFolder(searcher, folder, true))
                return false;
        return true;
    case kExamples:
        for (const std::string &folder : ExampleSearchFolders())
            if (!searchFolder(searcher, folder, true))
                return false;
        return true;
    case kOpenFiles:
        if (!m_documents)
            return true;
        for (int i = 0; i < m_documents->Count(); ++i) {
            TeditorfileBase *document = m_documents->GetFile(i);
            // A document without IEditorFind is passed over and does not end the loop.
            if (Supports<IEditorFind>(document) && !searchFile(searcher, document->FullName))
                return false;
        }
        return true;
    case kActiveFile: {
        TeditorfileBase *active = m_documents ? m_documents->GetActiveFile() : nullptr;
        return !Supports<IEditorFind>(active) || searchFile(searcher, active->FullName);
    }
    default:
        return true;
    }
}

bool Tfzdwfif::searchFile(const LineSearcher &searcher, const std::string &fileName,
                          TFrmSearchStatus *status)
{
    // Without a status window the poll function is empty; with one, it polls the window during the
    // search of a file.
    const std::function<void()> poll = status ? std::function<void()>([status] { status->Poll(); })
                                              : std::function<void()>();
    const std::string failure = SearchFileOrDocument(
        searcher, fileName, m_documents,
        [this](const std::string &line, const std::string &file) {
            m_host->AddFindResult(line, file);
        },
        poll);
    // An empty string means success; otherwise it is the message to show, and false tells the
    // callers to stop.
    if (failure.empty())
        return true;
    dialogs().error(failure);
    return false;
}

bool Tfzdwfif::searchFolder(const LineSearcher &searcher, const std::string &folderText,
                            bool subfolders)
{
    const std::string folder = SearchFolderName(folderText);
    std::error_code error;
    // A missing folder is reported but returns true, so that one bad entry does not end a search
    // over several folders.
    if (folder.empty() || !std::filesystem::is_directory(folder, error)) {
        dialogs().error("Directory not found: " + folder);
        return true;
    }
    TFrmSearchStatus status;
    status.show();
    // The status window is a local object: a receiver must not keep the pointer after this
    // function returns.
    emit searchStatusShown(&status);
    bool readable = true;
    WalkFolder(folder, subfolders, [&](const std::string &file) {
        status.Update(file, m_host->FindResultCount());
        readable = searchFile(searcher, file, &status);
        // False once a file fails or the window reports a stop. Only the failure is kept in
        // readable, so stopping is not returned as an error.
        return readable && !status.Stopped();
    });
    return readable;
}

std::string Tfzdwfif::keyText() const
{
    return m_key->currentText().toStdString();
}

void Tfzdwfif::addToHistory(const std::string &text)
{
    if (m_history.Add(text))
        fillComboList(*m_key, m_history.Texts());
}

int Tfzdwfif::SearchDirection() const
{
    // Ids 0, 1 and 2 become -1 for "Backward", 0 for "Entire File" and 1 for "Forward".
    return m_searchdirButtons->checkedId() - 1;
}

int Tfzdwfif::SearchIn() const
{
    return m_searchinButtons->checkedId();
}

void Tfzdwfif::SetSearchIn(int set)
{
    // An id with no button leaves the current choice as it is.
    if (QAbstractButton *button = m_searchinButtons->button(set))
        button->setChecked(true);
    searchinClick();
}

bool Tfzdwfif::InFilesMode() const
{
    // isHidden looks at the group's own state. isVisible would be false whenever the dialog is
    // closed, and FindAllInFiles would then search the active editor.
    return !m_searchin->isHidden();
}

} // namespace qvx
