// The main window's editor area and its file tabs. The area is the parent documents attach to:
// it holds the editor control the text documents share (with the main editor's settings and
// the C styler) and the viewers' own frames; the file tabs are the tab set that each document
// keeps its tab in.
#pragma once

#include <memory>
#include <vector>

#include <QStackedWidget>

#include "ide/documents/core/editorfilebase.h"

class QTabBar;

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

// A QTabBar as the tab set of the documents: each tab carries its TEditorTab, which carries
// the document.
class FileTabSet final : public TEditorTabSet {
public:
    // onChanged runs for Changed (the tab set's change handler).
    FileTabSet(QTabBar &tabs, std::function<void(int index)> onChanged);
    ~FileTabSet() override;

    int TabCount() const override;
    int TabIndex() const override;
    void SetTabIndex(int index) override;
    TEditorTab *AddTab() override;
    void DeleteTab(TEditorTab *tab) override;
    int IndexOfTab(const TEditorTab *tab) const override;
    void Changed(int index) override;

    TEditorTab *TabAt(int index) const;
    TeditorfileBase *DocumentAt(int index) const;
    QTabBar &Tabs() const { return m_tabs; }

private:
    QTabBar &m_tabs;
    std::function<void(int index)> m_onChanged;
    std::vector<std::unique_ptr<TEditorTab>> m_items;
};

} // namespace qvx
