// The completion list window ("_fa", a popup holding the list "_lc") and the parameter hint
// window ("_hf", a tooltip-like window that never takes the focus) of an editor widget. The
// core decides what they show and where; these windows draw it and hand the list's keys and
// clicks back to the core. The list is a view over the core's listed entries rather than a
// list of items of its own: a symbol list of tens of thousands of entries is refilled at every
// typed character, and building and freeing as many items would take tens of milliseconds.
#pragma once

#include <memory>
#include <vector>

#include <QAbstractListModel>
#include <QListView>
#include <QPixmap>
#include <QStyledItemDelegate>
#include <QWidget>

#include "ide/editor/core/completionwindows.h"
#include "ide/editor/core/memocore.h"
#include "ide/editor/qpaintercanvas.h"

namespace qvx {

class CompletionListPopup;
class ParameterHintWindow;

// The listed entries as rows; the display text is the entry's.
class CompletionModel final : public QAbstractListModel {
public:
    explicit CompletionModel(QObject *parent) : QAbstractListModel(parent) {}
    void setEntries(const std::vector<const CompletionEntry *> &entries);
    const std::vector<const CompletionEntry *> &entries() const { return m_entries; }
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    std::vector<const CompletionEntry *> m_entries;
};

// Draws an entry: the kind image, the prefix in the kind colour, the bold name, the rest.
class CompletionItemDelegate final : public QStyledItemDelegate {
public:
    explicit CompletionItemDelegate(QObject *parent) : QStyledItemDelegate(parent) {}
    void setModel(const CompletionModel *model) { m_model = model; }
    void setLook(const CompletionLook &look, const QFont &font);
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    const CompletionModel *m_model = nullptr;
    CompletionLook m_look;
    QFont m_font;
    QFont m_bold;
    std::vector<QPixmap> m_kindImages; // variable, property, event, procedure, method
};

class MemoCompletion final : public CompletionWindows {
public:
    MemoCompletion(MemoCore &core, QWidget *editor);
    ~MemoCompletion() override;
    MemoCompletion(const MemoCompletion &) = delete;
    MemoCompletion &operator=(const MemoCompletion &) = delete;

    QWidget *ListWindow() const;
    QListView *ListBox() const;
    QWidget *HintWindow() const;

    // CompletionWindows.
    const FontMetrics &ListFont(bool bold) const override;
    int ListScrollBarWidth() const override;
    void ShowList(Rect screen, const CompletionLook &look) override;
    void SetListEntries(const std::vector<const CompletionEntry *> &entries, int selected) override;
    int SelectedEntry() const override;
    void HideList() override;
    bool ListVisible() const override;
    const FontMetrics &HintFont(bool bold) const override;
    void ShowHint(Rect screen, const HintParts &parts, Color text, Color background) override;
    void HideHint() override;
    bool HintVisible() const override;

private:
    void updateListFont() const;

    MemoCore &m_core;
    CompletionListPopup *m_list = nullptr;
    ParameterHintWindow *m_hint = nullptr;
    mutable FontValue m_listFontValue;
    mutable std::unique_ptr<QtFontMetrics> m_listFont;
    mutable std::unique_ptr<QtFontMetrics> m_listBold;
    std::unique_ptr<QtFontMetrics> m_hintFont;
    std::unique_ptr<QtFontMetrics> m_hintBold;
};

} // namespace qvx
