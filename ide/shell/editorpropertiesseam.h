// The main window's EditorPropertiesSeam answered by the "Editor Properties" dialog: the start-up
// load that applies the options to the main editor, backup on save, the menu scheme, the
// toolbar style and the gutter colours of the window style.
#pragma once

#include <memory>

#include <QObject>
#include <QPointer>

#include "ide/documents/frmeditorproperties.h"
#include "ide/shell/shellseams.h"

namespace qvx {

class Tfzdwmain;

class EditorPropertiesFormSeam final : public EditorPropertiesSeam {
public:
    void Attach(TFrmEditorProperties &dialog) override;
    TFrmEditorProperties *Dialog() const override { return m_dialog.data(); }

    // Loads the dialog and applies it to the main editor when the dialog has one.
    void LoadSettings(IniFile &settings) override;
    bool BackupOnSave() override;
    bool AutoPositionBrace() override;
    int MenuStyle() override;
    void SetToolbarStyle(int code) override;
    // The main editor's gutter runs from the style's light to its dark colour.
    void ApplyWindowStyle(const WindowStyle &style) override;

private:
    QPointer<TFrmEditorProperties> m_dialog;
};

std::unique_ptr<EditorPropertiesSeam> MakeEditorPropertiesSeam();
// The program block's factory of the dialog, over the settings file, applying to the main
// window's editor and attached to its seam.
std::unique_ptr<QObject> CreateEditorProperties(Tfzdwmain &main);

} // namespace qvx
