/*
 * Passes the main window's editor-option requests on to the dialog. CreateEditorProperties builds
 * the dialog, gives it the main editor and attaches it to the seam; until then, and again once the
 * dialog is deleted, the getters fall back to the base seam's answers and the other calls do
 * nothing.
 */
#include "ide/shell/editorpropertiesseam.h"

#include "common/zk_dirs.h"
#include "ide/editor/memoview.h"
#include "ide/shell/core/windowstyle.h"
#include "ide/shell/zdwmain.h"
#include "platform/inifile.h"

namespace qvx {

void EditorPropertiesFormSeam::Attach(TFrmEditorProperties &dialog)
{
    m_dialog = &dialog;
}

void EditorPropertiesFormSeam::LoadSettings(IniFile &settings)
{
    if (!m_dialog)
        return;
    // Loading comes first so that the editor receives the stored options.
    m_dialog->LoadSettings(settings);
    if (MemoView *memo = m_dialog->MainEditor())
        m_dialog->ApplyToEditor(*memo, m_dialog->MainStyler());
}

bool EditorPropertiesFormSeam::AutoPositionBrace()
{
    return m_dialog ? m_dialog->GetAutoPositionBrace() : EditorPropertiesSeam::AutoPositionBrace();
}

bool EditorPropertiesFormSeam::BackupOnSave()
{
    return m_dialog ? m_dialog->GetBackupOnSave() : EditorPropertiesSeam::BackupOnSave();
}

int EditorPropertiesFormSeam::MenuStyle()
{
    return m_dialog ? m_dialog->GetMenuScheme() : EditorPropertiesSeam::MenuStyle();
}

void EditorPropertiesFormSeam::SetToolbarStyle(int code)
{
    if (m_dialog)
        m_dialog->SetToolbarStyle(code);
}

void EditorPropertiesFormSeam::ApplyWindowStyle(const WindowStyle &style)
{
    MemoView *memo = m_dialog ? m_dialog->MainEditor() : nullptr;
    if (!memo)
        return;
    GutterSettings &gutter = memo->Memo().Properties.Gutter;
    gutter.GutterColor = style.Light;
    gutter.GutterColorTo = style.Dark;
    // The colours are written straight into the settings, so the repaint is requested here.
    memo->invalidateGutter();
}

std::unique_ptr<EditorPropertiesSeam> MakeEditorPropertiesSeam()
{
    return std::make_unique<EditorPropertiesFormSeam>();
}

std::unique_ptr<QObject> CreateEditorProperties(Tfzdwmain &main)
{
    auto dialog = std::make_unique<TFrmEditorProperties>(GetIniFileName());
    // The editor is set before attaching, so LoadSettings through the seam finds one to apply to.
    dialog->SetMainEditor(&main.MainEditor(), &main.MainStyler());
    main.Seams().EditorProperties->Attach(*dialog);
    return dialog;
}

} // namespace qvx
