// The window side of a text document without a screen: an editor core with the fake host,
// fixed 8 x 16 metrics and its painter, handed to documents as their editor control, and a
// control that counts how often it was brought to the front.
#pragma once

#include <memory>
#include <string>

#include "ide/documents/core/memo/editorfilememo.h"
#include "ide/editor/core/cstyler.h"
#include "tests/ide/editor/support/fakememohost.h"

namespace qvx::test {

class FakeDocumentControl final : public TDocumentControl {
public:
    void ShowInFront() override { ++shown; }
    bool IsShowing() const override { return showing; }
    void SetFocus() override { ++focused; }
    bool showing = true;
    int shown = 0;
    int focused = 0;
};

class FakeMemoEditor final : public TMemoEditor {
public:
    MemoCore &Memo() override { return memo; }
    MemoPainter &Painter() override { return painter; }
    TDocumentControl &Control() override { return control; }
    bool CanPaste() override { return !memo.GetReadOnly() && !host.clipboard.empty(); }
    Point PointerPosition() override { return pointer; }
    void SetUpdatesEnabled(bool enabled) override
    {
        updatesEnabled = enabled;
        if (!enabled)
            ++holds;
    }

    FakeMemoHost host;
    FixedMetrics metrics;
    MemoCore memo{host, metrics};
    MemoPainter painter{memo, host};
    FakeDocumentControl control;
    Point pointer;
    bool updatesEnabled = true;
    int holds = 0; // times painting was held
};

// The main window's editor and styler, and documents attached to them.
struct MemoWindow {
    MemoWindow() { ApplyMainEditorPreset(editor.memo, &styler); }

    template <class Document = TEditorFileMemoText>
    std::unique_ptr<Document> document(const std::string &fileName)
    {
        auto made = std::make_unique<Document>(TCompilerIdEvent{});
        made->AttachControls({&editorOption, &stylerOption}, nullptr);
        made->LoadFromFile(fileName);
        return made;
    }

    CStyler styler; // before the editor, which paints with it
    FakeMemoEditor editor;
    TMemoEditor &editorOption = editor;
    TStylerOption stylerOption{styler};
};

} // namespace qvx::test
