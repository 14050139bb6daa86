/*
 * Connects the find dialog to the main window through two adapters, one for the results list and
 * project data, one for searching the active document. The dialog takes ownership of both
 * adapters, while each adapter keeps a plain reference to the main window, which therefore has to
 * outlive the dialog. CreateFindInFiles runs first; GiveFindDocumentList then works on the object
 * it returned.
 */
#include "ide/shell/findinfilesform.h"

#include "common/zk_dirs.h"
#include "ide/build/findresultslist.h"
#include "ide/build/outputform.h"
#include "ide/documents/zdwfif.h"
#include "ide/shell/zdwmain.h"

namespace qvx {

namespace {

class MainWindowFindHost final : public FindInFilesHost {
public:
    explicit MainWindowFindHost(Tfzdwmain &main) : m_main(main) {}

    void ClearFindResults() override { list().ClearResults(); }
    void AddFindResult(const std::string &line, const std::string &fileName) override
    {
        list().AddResult(line, fileName);
    }
    int FindResultCount() override { return list().ResultCount(); }
    void ShowFindResults() override
    {
        list().setCurrentRow(0);
        m_main.ShowOutputWindow(TOutputForm::kFindPage);
        list().scrollToItem(list().item(0));
    }
    std::string ProjectDir() override { return m_main.Project().ProjectDir; }
    // An empty project name yields an empty base name without asking the main window to derive
    // one.
    std::string ProjectBaseName() override
    {
        return m_main.Project().ProjectName.empty() ? std::string() : m_main.ProjectBaseName();
    }
    std::string IncludePath() override { return m_main.Project().IncludePath; }
    QWidget *CentreOn() override { return &m_main; }

private:
    // Looked up on each call instead of being kept, so the adapter holds no pointer into the
    // output window.
    TFindResultsList &list() { return m_main.OutputWindow().FindResults(); }

    Tfzdwmain &m_main;
};

// The main window's find and find-all on its active document.
class MainWindowEditorSearch final : public ActiveEditorSearch {
public:
    explicit MainWindowEditorSearch(Tfzdwmain &main) : m_main(main) {}

    bool FindInActiveEditor(const std::string &text, bool matchCase, int direction) override
    {
        return m_main.FindInActiveEditor(text, matchCase, direction);
    }
    void FindAllInActiveEditor(const std::string &text, bool matchCase, int direction) override
    {
        m_main.FindAllInActiveEditor(text, matchCase, direction);
    }

private:
    Tfzdwmain &m_main;
};

} // namespace

// The caller receives ownership and the find seam only a reference. The seam has to be set in the
// main window before this call.
std::unique_ptr<QObject> CreateFindInFiles(Tfzdwmain &main)
{
    auto dialog = std::make_unique<Tfzdwfif>(std::make_unique<MainWindowFindHost>(main),
                                             std::make_unique<MainWindowEditorSearch>(main),
                                             GetIniFileName());
    main.Seams().Find->AttachFindDialog(*dialog);
    return dialog;
}

// A form of another type is left alone, because the cast then gives null.
void GiveFindDocumentList(QObject &form, TeditorFileList &documents)
{
    if (auto *dialog = qobject_cast<Tfzdwfif *>(&form))
        dialog->SetDocumentList(&documents);
}

} // namespace qvx
