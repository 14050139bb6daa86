#include "ide/shell/editorarea.h"

#include <algorithm>

#include <QTabBar>

#include "ide/documents/core/memoeditor.h"
#include "ide/documents/memoeditorcontrol.h"
#include "ide/editor/core/cstyler.h"
#include "ide/editor/memoview.h"

namespace qvx {

namespace {

QString fromBytes(const std::string &text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

class FileTab final : public TEditorTab {
public:
    FileTab(QTabBar &tabs) : m_tabs(tabs) {}
    void SetCaption(const std::string &caption) override
    {
        if (const int index = indexIn(); index >= 0)
            m_tabs.setTabText(index, fromBytes(caption));
    }
    void SetImageIndex(int) override {} // the tab images come with the image lists
    void SetCloseButton(bool) override {} // every file tab of the bar is closable
    void SetDocument(TeditorfileBase *document) override { m_document = document; }
    TeditorfileBase *Document() const override { return m_document; }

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
    TeditorfileBase *m_document = nullptr;
};

} // namespace

EditorArea::EditorArea(QWidget *parent)
    : QStackedWidget(parent), m_styler(std::make_unique<CStyler>())
{
    setObjectName(QStringLiteral("MemoPanel"));
    m_editor = new MemoView(this);
    m_editor->setObjectName(QStringLiteral("Memo"));
    ApplyMainEditorPreset(m_editor->Memo(), m_styler.get());
    m_editorControl = std::make_unique<TMemoViewControl>(*this, *m_editor);
    m_stylerOption = std::make_unique<TStylerOption>(*m_styler);
}

EditorArea::~EditorArea() = default;

TcontrolOptions EditorArea::ControlOptions() const
{
    return {m_editorControl.get(), m_stylerOption.get()};
}

FileTabSet::FileTabSet(QTabBar &tabs, std::function<void(int index)> onChanged)
    : m_tabs(tabs), m_onChanged(std::move(onChanged))
{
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
    auto tab = std::make_unique<FileTab>(m_tabs);
    const int index = m_tabs.addTab(QString());
    m_tabs.setTabData(index, QVariant::fromValue(reinterpret_cast<quintptr>(tab.get())));
    m_items.push_back(std::move(tab));
    return m_items.back().get();
}

void FileTabSet::DeleteTab(TEditorTab *tab)
{
    const int index = IndexOfTab(tab);
    if (index >= 0)
        m_tabs.removeTab(index);
    std::erase_if(m_items, [tab](const auto &item) { return item.get() == tab; });
}

int FileTabSet::IndexOfTab(const TEditorTab *tab) const
{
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

} // namespace qvx
