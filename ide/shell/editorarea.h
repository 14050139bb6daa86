// The main window's editor area and its file tabs. The area is the parent documents attach to:
// it holds the editor control the text documents share (with the main editor's settings and
// the C styler) and the viewers' own frames; the file tabs are the tab set that each document
// keeps its tab in.
#pragma once

#include <memory>
#include <vector>

#include <QStackedWidget>

#include "ide/documents/core/base/editorfilebase.h"
#include "ide/documents/filetabset.h"

namespace qvx {

class CStyler;
class MemoView;
class TMemoViewControl;
class TStylerOption;

class EditorArea final : public QStackedWidget, public TControlObject {
    Q_OBJECT
public:
    explicit EditorArea(QWidget *parent = nullptr);
    ~EditorArea() override;

    // The shared editor and its styler.
    MemoView &Editor() const { return *m_editor; }
    CStyler &Styler() const { return *m_styler; }
    // What documents are attached with: the editor and the styler.
    TcontrolOptions ControlOptions() const;

private:
    std::unique_ptr<CStyler> m_styler; // before the editor, which paints with it
    MemoView *m_editor = nullptr;      // a page of the area
    std::unique_ptr<TMemoViewControl> m_editorControl;
    std::unique_ptr<TStylerOption> m_stylerOption;
};

} // namespace qvx
