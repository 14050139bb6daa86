// The main window's editor area and its file tabs. The area is the parent documents attach to
// and holds their controls (until the editor control of subsystem 3 takes its slot); the file
// tabs are the tab set that each document keeps its tab in.
#pragma once

#include <memory>
#include <vector>

#include <QStackedWidget>

#include "ide/documents/core/editorfilebase.h"

class QTabBar;

namespace qvx {

class EditorArea final : public QStackedWidget, public TControlObject {
    Q_OBJECT
public:
    explicit EditorArea(QWidget *parent = nullptr);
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
