/*
 * Ties a document to its tab, its control and the stamp of its file on disk. Activate brings the
 * control forward and goes through ShowTab, which loads the file when it first creates the tab.
 * LoadFromFile records names and stamp, and CheckFileChanged later compares that stamp with the
 * disk, so a save needs UpdateFileStamp afterwards or it looks like an outside change. The text,
 * selection and modified queries here are inert defaults for derived editors to override.
 */
#include "ide/documents/core/base/editorfilebase.h"

#include <mutex>

#include <sys/stat.h>

#include "common/utility.h"
#include "common/zdwdbg.h"
#include "common/zk_dirs.h"
#include "ide/documents/core/base/editorfilelist.h"
#include "platform/fileio.h"
#include "platform/paths.h"

namespace qvx {

namespace {

// Activation is re-entered from nested event processing on the GUI thread (a tab change inside
// an activation), so the lock lets its own thread in again.
std::recursive_mutex &activationLock()
{
    static std::recursive_mutex lock;
    return lock;
}

std::function<bool(const std::string &fileName)> &reloadQuestion()
{
    // One question for all documents; while it is empty, CheckFileChanged acts as if the answer
    // were no.
    static std::function<bool(const std::string &fileName)> question;
    return question;
}

} // namespace

TeditorfileBase::TeditorfileBase(TCompilerIdEvent getCompilerId)
    : GetCompilerId(std::move(getCompilerId))
{
}

TeditorfileBase::~TeditorfileBase()
{
    // The list must not keep a pointer to a destroyed document.
    if (OwnerList)
        OwnerList->ForgetFile(this);
}

void TeditorfileBase::ShowTab(bool visible)
{
    if (!TabSet)
        return;
    if (visible) {
        if (!TabItem) {
            // Adding a tab may move the selection, so the former index is put back; a negative one
            // means there was none to restore.
            const int previous = TabSet->TabIndex();
            TabItem = TabSet->AddTab();
            if (previous >= 0)
                TabSet->SetTabIndex(previous);
            LoadFromFile(FullName);
        }
        UpdateTabCaption();
        TabItem->SetCloseButton(true);
        TabItem->SetDocument(this);
        TabItem->SetImageIndex(ImageIndex);
        return;
    }
    if (TabItem) {
        // TabItem is cleared before the deletion, so code re-entered from DeleteTab already sees a
        // document without a tab.
        TEditorTab *tab = TabItem;
        TabItem = nullptr;
        TabSet->DeleteTab(tab);
    }
    TabSet->Changed(TabSet->TabIndex());
}

bool TeditorfileBase::HasTab() const
{
    return TabItem != nullptr;
}

void TeditorfileBase::SetHighlighting(bool enabled)
{
    Highlighting = enabled;
}

void TeditorfileBase::SetModified(bool)
{
    // The argument is unused: the caption asks IsModified, which a derived class must have updated
    // before calling this.
    UpdateTabCaption();
}

bool TeditorfileBase::IsModified()
{
    return false;
}

bool TeditorfileBase::HasSelection()
{
    return false;
}

bool TeditorfileBase::CanPaste()
{
    return false;
}

void TeditorfileBase::SetReadOnly(bool value)
{
    ReadOnly = value;
}

std::string TeditorfileBase::GetText()
{
    return {};
}

void TeditorfileBase::SetText(const std::string &)
{
}

bool TeditorfileBase::Reserved()
{
    return false;
}

// By FullName: the IDE changes its current folder when a project opens, and FileName may be
// relative to the folder it had when the document was named.
int TeditorfileBase::GetFileStamp(TFileStamp &stamp)
{
    struct stat info {};
    if (::stat(FullName.c_str(), &info) != 0)
        return -1;
    // A directory counts as success but leaves stamp untouched, so CheckFileChanged finds it
    // unchanged.
    if (S_ISDIR(info.st_mode))
        return 0;
    // Nanoseconds in one 64-bit number: 2 s and 5 ns give 2000000005.
    const auto time = static_cast<std::uint64_t>(info.st_mtim.tv_sec) * 1000000000u +
                      static_cast<std::uint64_t>(info.st_mtim.tv_nsec);
    const auto size = static_cast<std::uint64_t>(info.st_size);
    // Low word first: a size of 5368709120 bytes is stored as 1073741824 and 1. With the size
    // included, a rewrite within the same timestamp still shows if the length differs.
    stamp.Words = {static_cast<std::uint32_t>(time), static_cast<std::uint32_t>(time >> 32),
                   static_cast<std::uint32_t>(size), static_cast<std::uint32_t>(size >> 32)};
    return 0;
}

void TeditorfileBase::Activate()
{
    if (Control) {
        Control->ShowInFront();
        if (Control->IsShowing())
            Control->SetFocus();
    }
    // With ActivatingFromTab set, only the control is brought forward and the tab selection stays
    // as it is.
    if (!ActivatingFromTab && TabSet) {
        ShowTab(true);
        const int index = TabSet->IndexOfTab(TabItem);
        if (index != TabSet->TabIndex())
            TabSet->SetTabIndex(index);
        TabItem->SetCloseButton(true);
    }
    DebugTrace(FileName + " ACTIVE ");
}

void TeditorfileBase::BackupBeforeSave()
{
    // Has to run while IsModified still answers true, and before the file is overwritten, since
    // MakeBackup copies what is on disk.
    if (BackupOnSave && IsModified())
        MakeBackup();
}

void TeditorfileBase::AttachControls(const TcontrolOptions &, TControlObject *parent)
{
    Parent = parent;
}

void TeditorfileBase::TextChanged()
{
}

bool TeditorfileBase::IsActiveTab() const
{
    return TabItem && TabSet && TabSet->IndexOfTab(TabItem) == TabSet->TabIndex();
}

void TeditorfileBase::LoadFromFile(const std::string &fileName)
{
    SetFileName(fileName);
    // If the file cannot be examined, the result is ignored and the former stamp stays.
    GetFileStamp(FileStamp);
}

void TeditorfileBase::FocusControl()
{
    if (Control)
        Control->SetFocus();
}

void TeditorfileBase::UpdateTabCaption()
{
    if (!TabItem)
        return;
    // A modified /src/main.c shows as " main.c *".
    TabItem->SetCaption(" " + ExtractNameOnly(FileName) + (IsModified() ? " *" : ""));
}

void TeditorfileBase::UpdateFileStamp()
{
    GetFileStamp(FileStamp);
}

void TeditorfileBase::SetFileName(const std::string &name)
{
    // name may refer to FullName itself, as when ShowTab reloads. That works because FullName is
    // next assigned to itself, and SetFullName computes the new path completely before storing it.
    FileName = name;
    FullName = name;
    SetFullName(name);
}

void TeditorfileBase::SetFullName(const std::string &name)
{
    FullName = lexicallyNormal(ExpandFileNameFrom({}, name));
}

void TeditorfileBase::LockActivation(bool lock)
{
    // The mutex counts entries, so each lock needs its own unlock, made on the same thread.
    if (lock)
        activationLock().lock();
    else
        activationLock().unlock();
}

void TeditorfileBase::ActivateLocked()
{
    // The guard also releases the lock when Activate throws.
    std::lock_guard guard(activationLock());
    Activate();
}

void TeditorfileBase::SetReloadQuestion(std::function<bool(const std::string &fileName)> question)
{
    reloadQuestion() = std::move(question);
}

bool TeditorfileBase::CheckFileChanged()
{
    // Starting from the old stamp makes an outcome that fills in nothing compare as equal. True
    // means the document is current or was reloaded; false means the file was unreachable or the
    // reload did not take place.
    TFileStamp fresh = FileStamp;
    if (GetFileStamp(fresh) != 0)
        return false;
    if (fresh == FileStamp)
        return true;
    if (reloadQuestion() && reloadQuestion()(FileName)) {
        LoadFromFile(FullName);
        return true;
    }
    // Keeping the new stamp means the same change is not asked about twice; the next check returns
    // true.
    FileStamp = fresh;
    return false;
}

void TeditorfileBase::MakeBackup()
{
    const auto bytes = readFileBytes(FullName);
    // Without a readable file on disk, as before a first save, there is nothing to back up.
    if (!bytes)
        return;
    const std::string name = ExtractNameOnly(FullName);
    const std::string folder = FullName.substr(0, FullName.size() - name.size());
    // /src/main.c splits into /src/ and main.c, the dot is at 4, and the backup is /src/main.bak.
    // Without a dot, substr takes the whole name: Makefile becomes Makefile.bak.
    const auto dot = name.find_last_of('.');
    const std::string backup = folder + name.substr(0, dot) + ".bak";
    (void)writeFileBytes(backup, *bytes);
}

} // namespace qvx
