/*
 * Keeps the document tabs of a QTabBar and lets documents be dragged out of it. The set owns a tab
 * object for each tab it adds and stores that object's address in the bar's tab data; lookups go
 * through this key, so they still hold after tabs are moved or sorted. An event filter on the bar
 * turns a pull out of it into a drag carrying the process id and the document's address.
 * DraggedDocument reads these back and accepts them only from the same process and for a document
 * still in the list.
 */
#include "ide/documents/filetabset.h"

#include <algorithm>

#include <QApplication>
#include <QIcon>
#include <QMimeData>
#include <QMouseEvent>
#include <QTabBar>

#include <unistd.h>

#include "ide/documents/core/base/editorfilelist.h"
#include "ide/editor/memodrag.h"
#include "ui/qttext.h"

namespace qvx {

namespace {

class FileTab final : public TEditorTab {
public:
    FileTab(QTabBar &tabs, const FileTabSet &set) : m_tabs(tabs), m_set(set) {}
    void SetCaption(const std::string &caption) override
    {
        if (const int index = indexIn(); index >= 0)
            m_tabs.setTabText(index, qtText(caption));
    }
    void SetImageIndex(int index) override
    {
        // Remembered even if no icon can be shown yet, so that SetImages can show it later.
        m_image = index;
        showImage();
    }
    void showImage()
    {
        if (const int at = indexIn(); at >= 0)
            m_tabs.setTabIcon(at, m_set.Image(m_image));
    }
    void SetCloseButton(bool) override {} // every file tab of the bar is closable
    void SetDocument(TeditorfileBase *document) override { m_document = document; }
    TeditorfileBase *Document() const override { return m_document; }

    // Searched anew on each call, because a stored index would go stale when tabs are moved,
    // sorted or removed.
    int indexIn() const
    {
        for (int i = 0; i < m_tabs.count(); ++i) {
            if (m_tabs.tabData(i).value<quintptr>() == reinterpret_cast<quintptr>(this))
                return i;
        }
        return -1;
    }

private:
    QTabBar &m_tabs;
    const FileTabSet &m_set;
    TeditorfileBase *m_document = nullptr;
    int m_image = -1;
};

// Starts a document drag when a pressed tab is pulled out of the bar; moves within the bar
// stay the bar's own (rearranging tabs).
class TabDragSource final : public QObject {
public:
    // Being a child of the bar, the filter is deleted with it. It refers to the set as well, so
    // the set must exist while the bar handles mouse events.
    TabDragSource(QTabBar &tabs, FileTabSet &set) : QObject(&tabs), m_tabs(tabs), m_set(set)
    {
        tabs.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonPress) {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            m_start = mouse->position().toPoint();
            // A press with another button, or beside the tabs, gives -1, and the moves after it
            // are ignored.
            m_pressed = mouse->button() == Qt::LeftButton ? m_tabs.tabAt(m_start) : -1;
        } else if (event->type() == QEvent::MouseButtonRelease) {
            m_pressed = -1;
        } else if (event->type() == QEvent::MouseMove && m_pressed >= 0) {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            const QPoint at = mouse->position().toPoint();
            // Needs the left button held, the drag distance reached and the pointer outside the
            // bar. With a distance of 10, a move from (40, 10) to (44, -6) covers 20 and leaves at
            // the top, so it starts a drag; one to (90, 10) within the bar does not.
            if ((mouse->buttons() & Qt::LeftButton) &&
                (at - m_start).manhattanLength() >= QApplication::startDragDistance() &&
                !m_tabs.rect().contains(at)) {
                TeditorfileBase *document = m_set.DocumentAt(m_pressed);
                // Cleared before the launch, so that moves arriving during the drag cannot start a
                // second one.
                m_pressed = -1;
                if (document) {
                    m_set.Launcher().Launch(&m_tabs,
                                            std::unique_ptr<QMimeData>(DocumentDragData(*document)),
                                            Qt::MoveAction);
                    // Keeps this move from the bar, which otherwise gets the events as usual.
                    return true;
                }
            }
        }
        return false;
    }

private:
    QTabBar &m_tabs;
    FileTabSet &m_set;
    int m_pressed = -1;
    QPoint m_start;
};

} // namespace

FileTabSet::FileTabSet(QTabBar &tabs, std::function<void(int index)> onChanged)
    : m_tabs(tabs), m_onChanged(std::move(onChanged)),
      m_launcher(std::make_unique<QDragLauncher>())
{
    new TabDragSource(tabs, *this); // the bar owns it
}

FileTabSet::~FileTabSet() = default;

int FileTabSet::TabCount() const
{
    return m_tabs.count();
}

int FileTabSet::TabIndex() const
{
    return m_tabs.currentIndex();
}

void FileTabSet::SetTabIndex(int index)
{
    m_tabs.setCurrentIndex(index);
}

TEditorTab *FileTabSet::AddTab()
{
    auto tab = std::make_unique<FileTab>(m_tabs, *this);
    // The first tab becomes current inside addTab, before its data is set; TabAt finds nothing for
    // it at that moment.
    const int index = m_tabs.addTab(QString());
    m_tabs.setTabData(index, QVariant::fromValue(reinterpret_cast<quintptr>(tab.get())));
    // Moving the unique_ptr leaves the object where it is, so the address stored as the key stays
    // right.
    m_items.push_back(std::move(tab));
    return m_items.back().get();
}

void FileTabSet::DeleteTab(TEditorTab *tab)
{
    // The bar's tab goes first, while the object that finds its index still exists. The erase then
    // destroys the object, and the caller's pointer must not be used again.
    const int index = IndexOfTab(tab);
    if (index >= 0)
        m_tabs.removeTab(index);
    std::erase_if(m_items, [tab](const auto &item) { return item.get() == tab; });
}

int FileTabSet::IndexOfTab(const TEditorTab *tab) const
{
    // A null pointer or a tab of another class fails the cast and gives -1.
    const auto *fileTab = dynamic_cast<const FileTab *>(tab);
    return fileTab ? fileTab->indexIn() : -1;
}

void FileTabSet::Changed(int index)
{
    if (m_onChanged)
        m_onChanged(index);
}

TEditorTab *FileTabSet::TabAt(int index) const
{
    if (index < 0 || index >= m_tabs.count())
        return nullptr;
    // The stored number is compared with the addresses of the owned items and not turned back into
    // a pointer; a tab without a matching item gives null.
    const auto wanted = m_tabs.tabData(index).value<quintptr>();
    for (const auto &item : m_items) {
        if (reinterpret_cast<quintptr>(item.get()) == wanted)
            return item.get();
    }
    return nullptr;
}

TeditorfileBase *FileTabSet::DocumentAt(int index) const
{
    TEditorTab *tab = TabAt(index);
    return tab ? tab->Document() : nullptr;
}

void FileTabSet::SetImages(ImageSource images)
{
    m_images = std::move(images);
    // The cast holds because AddTab, which fills m_items, makes nothing but FileTab objects.
    for (const auto &item : m_items)
        static_cast<FileTab &>(*item).showImage();
}

QIcon FileTabSet::Image(int imageIndex) const
{
    // A tab starts with image -1, and there may be no image source yet; both give an empty icon.
    return imageIndex >= 0 && m_images ? m_images(imageIndex) : QIcon();
}

void FileTabSet::SetDragLauncher(std::unique_ptr<DragLauncher> launcher)
{
    m_launcher = std::move(launcher);
}

void FileTabSet::SortByCaption()
{
    // The least caption left moves to the front of the rest: equal captions keep their order,
    // and each tab's data (its document) and the selection go along.
    const auto key = [this](int index) { return m_tabs.tabText(index).toLower(); };
    // For "b", "C", "a" the first round moves "a" to the front, giving "a", "b", "C", and the rest
    // is in order already, as case is ignored. The strict comparison picks the first of equal
    // captions, and moving a tab instead of swapping two keeps the others in sequence.
    for (int i = 0; i < m_tabs.count(); ++i) {
        int least = i;
        for (int j = i + 1; j < m_tabs.count(); ++j) {
            if (key(j) < key(least))
                least = j;
        }
        if (least != i)
            m_tabs.moveTab(least, i);
    }
}

// The caller owns the returned object; the drag source wraps it in a unique_ptr at once.
QMimeData *DocumentDragData(const TeditorfileBase &document)
{
    auto *data = new QMimeData;
    // Process 4711 with a document at address 4096 gives "4711:4096".
    const QString id = QStringLiteral("%1:%2")
                           .arg(static_cast<qint64>(::getpid()))
                           .arg(reinterpret_cast<quintptr>(&document));
    data->setData(QString::fromLatin1(kDocumentDragMime), id.toLatin1());
    return data;
}

TeditorfileBase *DraggedDocument(const QMimeData &data, const TeditorFileList &list)
{
    const QByteArray id = data.data(QString::fromLatin1(kDocumentDragMime));
    const qsizetype colon = id.indexOf(':');
    // Covers a missing colon (-1), which is also what absent data gives, and an empty process id
    // (0).
    if (colon <= 0)
        return nullptr;
    bool pidOk = false;
    bool addressOk = false;
    const qint64 pid = id.left(colon).toLongLong(&pidOk);
    const quintptr address = id.mid(colon + 1).toULongLong(&addressOk);
    // An address means something only in the process that wrote it, so a drag from another running
    // instance is refused.
    if (!pidOk || !addressOk || pid != static_cast<qint64>(::getpid()))
        return nullptr;
    // Taken only as a key: the list's own pointer is what is used.
    for (int i = 0; i < list.Count(); ++i) {
        // A document closed since the drag began is no longer in the list, so the search ends with
        // null.
        if (reinterpret_cast<quintptr>(list.GetFile(i)) == address)
            return list.GetFile(i);
    }
    return nullptr;
}

} // namespace qvx
