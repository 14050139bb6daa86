// The main window's keyboard macro actions: Record and Stop swap on the status bar's record
// button, Playback replays the macro file into the active document's editor, Save moves the
// recorded file to a name of the user's, Load picks another macro file.
#include "ide/shell/zdwmain.h"

#include <filesystem>

#include <QApplication>
#include <QToolButton>

#include "ide/editor/memoview.h"
#include "ide/shell/core/keymacro.h"
#include "ide/shell/documenteditor.h"
#include "ide/shell/keymacrorecorder.h"
#include "ide/shell/reportedaction.h"
#include "platform/files.h"
#include "ui/actionbinding.h"
#include "ui/dialogs.h"
#include "ui/qttext.h"

namespace qvx {

namespace {

// A rename that also crosses file systems.
void moveFile(const std::string &from, const std::string &to)
{
    namespace fs = std::filesystem;
    std::error_code error;
    fs::rename(from, to, error);
    if (!error)
        return;
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, error);
    if (error)
        throw std::runtime_error(to + ": " + error.message());
    fs::remove(from, error);
}

} // namespace

void Tfzdwmain::wireMacroActions()
{
    m_macroRecorder = new KeyMacroRecorder(this);
    // Before any recording the file is the default one, so that Save can say nothing was
    // recorded.
    m_macroRecorder->SetFileName(DefaultMacroFile());

    wireAction(
        "RecordMacroAct", reported("Record", [this] {
            m_recordingMacro = true;
            m_macroRecorder->SetFileName(DefaultMacroFile());
            if (const std::string failure = m_macroRecorder->Start(); !failure.empty()) {
                m_recordingMacro = false;
                dialogs().error(failure);
                return;
            }
            swapRecordButton("RecordMacroAct", "StopAct");
        }),
        [this](TAction &action) { action.SetEnabled(!m_recordingMacro); });
    wireAction(
        "StopAct", reported("Stop", [this] {
            m_macroRecorder->Stop();
            swapRecordButton("StopAct", "RecordMacroAct");
            m_recordingMacro = false;
        }),
        [this](TAction &action) { action.SetEnabled(!m_macroRecorder->FileName().empty()); });
    wireAction("PlaybackAction", reported("Playback", [this] { playMacro(); }),
               [this](TAction &action) {
                   const std::string &file = m_macroRecorder->FileName();
                   action.SetEnabled(!file.empty() && !m_recordingMacro && fileExists(file));
               });
    wireAction("SaveMacAct", reported("Save Macro", [this] { saveMacro(); }),
               [this](TAction &action) {
                   action.SetEnabled(!m_recordingMacro && !m_macroRecorder->FileName().empty());
               });
    wireAction(
        "LoadMacAct", reported("Load Macro", [this] {
            FileDialogRequest request;
            request.filter = "*.mac|*.mac";
            if (const auto chosen = dialogs().openFile(request))
                m_macroRecorder->SetFileName(chosen->files.front());
        }),
        [this](TAction &action) { action.SetEnabled(!m_recordingMacro); });
}

void Tfzdwmain::swapRecordButton(ActionName from, ActionName to)
{
    // Only the record button swaps; the strip's own Stop button keeps its action.
    if (!m_recordButton) {
        QAction *record = m_binding->qaction("RecordMacroAct");
        for (QToolButton *button : m_statusButtons->findChildren<QToolButton *>())
            if (button->defaultAction() == record) {
                m_recordButton = button;
                break;
            }
    }
    QAction *old = m_binding->qaction(from);
    if (!m_recordButton || m_recordButton->defaultAction() != old)
        return;
    // The old action goes: a button with two actions shows a menu arrow.
    m_recordButton->removeAction(old);
    m_recordButton->setDefaultAction(m_binding->qaction(to));
    m_recordButton->setToolTip(qtText(m_actions.Get(to).Hint()));
}

void Tfzdwmain::playMacro()
{
    TeditorfileBase *document = ActiveEditorFile();
    MemoView *editor = DocumentEditor(document);
    if (!editor)
        return;
    document->FocusEditor();
    editor->setFocus();
    if (const std::string failure = m_macroRecorder->Play(*editor); !failure.empty())
        dialogs().error(failure);
}

void Tfzdwmain::saveMacro()
{
    const std::string current = m_macroRecorder->FileName();
    if (!fileExists(current)) {
        QApplication::beep();
        dialogs().error("No data recorded!");
        return;
    }
    FileDialogRequest request;
    request.fileName = "*.mac";
    request.defaultExt = "mac";
    request.filter = "*.mac|*.mac";
    const auto chosen = dialogs().saveFile(request);
    if (!chosen)
        return;
    const std::string &target = chosen->files.front();
    if (target != current)
        moveFile(current, target);
    m_macroRecorder->SetFileName(target);
}

} // namespace qvx
