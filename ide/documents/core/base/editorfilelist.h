// TeditorFileList: every open document, in opening order, with the one the user works in. It
// does not own the documents (the main window frees them). IactiveHelpers is what a window that
// shows documents answers: its document on its current tab, and whether its tool bar has the
// keyboard focus.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qvx {

class TeditorfileBase;

class IactiveHelpers {
public:
    static constexpr std::string_view Identifier = "{DCD439E8-F4C1-495A-84E8-E147A378837C}";
    virtual ~IactiveHelpers() = default;
    virtual TeditorfileBase *GetActiveHelper() = 0;
    virtual bool IsFocusOnToolbar() = 0;
};

class TeditorFileList {
public:
    // The window that is active on the screen, when it shows documents; the Qt side installs it.
    using ActiveFormQuery = std::function<IactiveHelpers *()>;

    TeditorFileList() = default;
    TeditorFileList(const TeditorFileList &) = delete;
    TeditorFileList &operator=(const TeditorFileList &) = delete;

    void AddFile(TeditorfileBase *document);
    TeditorfileBase *GetFile(int index) const;
    int Count() const { return static_cast<int>(m_documents.size()); }
    // Removes the document from the list (it stays alive); nothing when it is not listed.
    void Remove(TeditorfileBase *document);
    void Clear() { m_documents.clear(); }
    int IndexOf(const TeditorfileBase *document) const;
    // The first document whose full name equals the absolute form of the name, compared
    // without regard to case; -1 when none.
    int IndexOfFile(const std::string &fileName) const;
    TeditorfileBase *GetActiveFile() const;
    // The screen's active window changed to activeForm (none when it shows no documents).
    void ActiveFormChanged(IactiveHelpers *activeForm);
    void ForgetFile(TeditorfileBase *document);
    void ClearCurrent() { Current = nullptr; }
    void SelectNextTab();
    void SetBackupOnSave(bool value);
    void SetActiveFormQuery(ActiveFormQuery query) { m_activeForm = std::move(query); }

    std::string ProjectBase;
    TeditorfileBase *Current = nullptr;
    IactiveHelpers *DefaultHost = nullptr;
    std::string CompileUnit;
    bool BackupOnSave = true;

private:
    std::vector<TeditorfileBase *> m_documents;
    ActiveFormQuery m_activeForm;
};

} // namespace qvx
