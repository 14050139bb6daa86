// FileTabSet: a QTabBar as the tab set of the documents, for the main window and the floating
// editor windows alike. Each tab carries its TEditorTab, which carries the document. A tab
// dragged out of its bar carries its document to another window's tab bar.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "ide/documents/core/base/editorfilebase.h"

class QIcon;
class QMimeData;
class QTabBar;

namespace qvx {

class DragLauncher;
class TeditorFileList;

class FileTabSet final : public TEditorTabSet {
public:
    // onChanged runs for Changed (the tab set's change handler). Tabs dragged out of the bar
    // start a document drag.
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
    // Orders the tabs by caption without regard to case (an exchange sort); each tab keeps its
    // document and the selected one stays selected.
    void SortByCaption();
    // The pictures of the image indexes (by file type); a tab shows none without them or for
    // a negative index. Setting them renews every tab's picture.
    using ImageSource = std::function<QIcon(int imageIndex)>;
    void SetImages(ImageSource images);
    QIcon Image(int imageIndex) const;
    // What runs the drag loop of a tab pulled out (the platform's by default).
    void SetDragLauncher(std::unique_ptr<DragLauncher> launcher);
    DragLauncher &Launcher() const { return *m_launcher; }

private:
    QTabBar &m_tabs;
    std::function<void(int index)> m_onChanged;
    std::unique_ptr<DragLauncher> m_launcher;
    ImageSource m_images;
    std::vector<std::unique_ptr<TEditorTab>> m_items;
};

// The drag of a document's tab: a private type naming the document by this process and its
// address. Only a document still open in the list is ever taken from it.
inline constexpr char kDocumentDragMime[] = "application/x-zdw-document";
QMimeData *DocumentDragData(const TeditorfileBase &document);
// The open document a drag carries; none for another process's drag, a malformed one or a
// document that is no longer in the list.
TeditorfileBase *DraggedDocument(const QMimeData &data, const TeditorFileList &list);

} // namespace qvx
