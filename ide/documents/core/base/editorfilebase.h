// TeditorfileBase: the base of every document, one per open file, with one tab in a tab set.
// It holds the file's names, its tab, its file stamp, the backup-on-save flag and the control
// that shows it, and brings the document to the front (ActivateLocked). Documents reach the
// screen only through the small interfaces here (tab set, tab, control), which the windows
// implement, so that this and the document classes' logic live without Qt.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ide/documents/core/base/editorinterfaces.h"

namespace qvx {

class TeditorFileList;
class TeditorfileBase;

// The last-write time and size of a file, compared as 16 raw bytes.
struct TFileStamp {
    std::array<std::uint32_t, 4> Words{}; // time low, time high, size low, size high
    friend bool operator==(const TFileStamp &, const TFileStamp &) = default;
};

// The compiler id (0-7) of the compiler chosen in the main window.
using TCompilerIdEvent = std::function<int()>;

// A tab of a tab set.
class TEditorTab {
public:
    virtual ~TEditorTab() = default;
    virtual void SetCaption(const std::string &caption) = 0;
    virtual void SetImageIndex(int index) = 0;
    virtual void SetCloseButton(bool shown) = 0;
    virtual void SetDocument(TeditorfileBase *document) = 0; // the tab's tag
    virtual TeditorfileBase *Document() const = 0;
};

// The tab set of an editor window, as a document uses it for its tab.
class TEditorTabSet {
public:
    virtual ~TEditorTabSet() = default;
    virtual int TabCount() const = 0;
    virtual int TabIndex() const = 0; // -1 when none is selected
    virtual void SetTabIndex(int index) = 0;
    virtual TEditorTab *AddTab() = 0; // a new last tab, not selected
    virtual void DeleteTab(TEditorTab *tab) = 0;
    virtual int IndexOfTab(const TEditorTab *tab) const = 0;
    // Runs the tab set's change handler as a change to that index would.
    virtual void Changed(int index) = 0;
};

// Whatever a window hands to documents as their parent and control options (its editor area,
// its editor control, its styler). Documents look for the kinds they know.
class TControlObject {
public:
    virtual ~TControlObject() = default;
};
using TcontrolOptions = std::vector<TControlObject *>;

// The control that shows a document.
class TDocumentControl {
public:
    virtual ~TDocumentControl() = default;
    virtual void ShowInFront() = 0; // visible and brought to the front
    virtual bool IsShowing() const = 0;
    virtual void SetFocus() = 0;
};

class TeditorfileBase : public virtual IEditorFile {
public:
    explicit TeditorfileBase(TCompilerIdEvent getCompilerId);
    // Tells the list that last made it current to forget it.
    ~TeditorfileBase() override;
    TeditorfileBase(const TeditorfileBase &) = delete;
    TeditorfileBase &operator=(const TeditorfileBase &) = delete;

    // Virtual operations, in the order of the design.
    virtual void ShowTab(bool visible);
    virtual bool HasTab() const;
    virtual void SetHighlighting(bool enabled);
    virtual void SetModified(bool value);
    virtual bool IsModified();
    virtual bool HasSelection();
    virtual bool CanPaste();
    virtual void SetReadOnly(bool value);
    virtual std::string GetText();
    virtual void SetText(const std::string &text);
    virtual bool Reserved();
    // -1 when the file does not exist (stamp unchanged); 0 otherwise.
    virtual int GetFileStamp(TFileStamp &stamp);
    virtual void Activate();
    virtual void BackupBeforeSave();
    virtual void AttachControls(const TcontrolOptions &options, TControlObject *parent);
    virtual void TextChanged();
    virtual bool IsActiveTab() const;
    virtual void LoadFromFile(const std::string &fileName);
    void FocusControl() override;
    void UpdateTabCaption() override;
    virtual void UpdateFileStamp();

    void SetFileName(const std::string &name);
    void SetFullName(const std::string &name);
    static void LockActivation(bool lock);
    void ActivateLocked();
    // False when the file is gone; true when it is as loaded. A changed file is reloaded when
    // the reload question (the program installs one that asks the user) answers yes, else its
    // new stamp is taken and the result is false.
    bool CheckFileChanged();
    static void SetReloadQuestion(std::function<bool(const std::string &fileName)> question);
    void FocusEditor() { FocusControl(); }
    void MakeBackup();

    std::string FileName;
    TEditorTab *TabItem = nullptr;
    TEditorTabSet *TabSet = nullptr;
    bool ActivatingFromTab = false;
    std::int32_t ImageIndex = -1;
    TFileStamp FileStamp;
    bool BackupOnSave = true;
    TDocumentControl *Control = nullptr;
    TControlObject *Parent = nullptr;
    bool Highlighting = true;
    bool ReadOnly = false;
    TCompilerIdEvent GetCompilerId;
    std::string FullName;
    TeditorFileList *OwnerList = nullptr;
};

} // namespace qvx
