/*
 * Shows the core's completion list and parameter hint as two Qt windows parented to the editor
 * widget. The core pushes a rectangle, a look and entry pointers in; keys, clicks and
 * cancellations go back to it through guardedSlot. Rows are not copied: the model keeps pointers
 * to the core's entries, and the delegate parses each one when it paints it. List fonts are cached
 * and checked against the core's property, so the widths the core measures and the text drawn come
 * from the same font. A hide asked for by the core is quiet, while a hide from outside cancels the
 * completion.
 */
#include "ide/editor/memocompletion.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QToolTip>
#include <QVBoxLayout>

#include "common/exportframe.h"
#include "platform/displaychars.h"
#include "ui/keyadapter.h"
#include "ui/qtcolor.h"
#include "ui/qttext.h"

// Kept outside the namespace because Q_INIT_RESOURCE declares an external function, which would
// not link if declared inside qvx.
static void initEditorResources()
{
    Q_INIT_RESOURCE(editor);
}

namespace qvx {

namespace {

// The image of an entry kind: 1 variable, 2 property, 3 event, 4 method, 5 and 6 procedure.
int kindImage(int kind)
{
    // The result indexes the delegate's m_kindImages, whose order is variable, property, event,
    // procedure, method. That is why kind 4 gives 4 while kinds 5 and 6 share 3. An unknown kind
    // gives -1, which paint skips.
    switch (kind) {
    case 1: return 0;
    case 2: return 1;
    case 3: return 2;
    case 4: return 4;
    case 5:
    case 6: return 3;
    default: return -1;
    }
}

} // namespace

// The popup: an outside click or losing the activation closes it, which cancels the list.
class CompletionListPopup final : public QWidget {
public:
    CompletionListPopup(MemoCore &core, QWidget *editor)
        : QWidget(editor, Qt::Popup), m_core(core)
    {
        setObjectName("_fa");
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(1, 1, 1, 1);
        m_list = new QListView(this);
        m_list->setObjectName("_lc");
        m_model = new CompletionModel(m_list);
        m_list->setModel(m_model);
        // Lets the view measure one row and reuse the size for the whole list. This holds because
        // sizeHint gives the same height whatever the index.
        m_list->setUniformItemSizes(true);
        m_list->setSelectionMode(QAbstractItemView::SingleSelection);
        m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_delegate = new CompletionItemDelegate(m_list);
        // The delegate borrows the model. Both are children of the list and go with it.
        m_delegate->setModel(m_model);
        m_list->setItemDelegate(m_delegate);
        // The filter sees each key before the list does, so the core can claim it first.
        m_list->installEventFilter(this);
        layout->addWidget(m_list);
        QObject::connect(m_list, &QListView::clicked, this, [this](const QModelIndex &index) {
            guardedSlot("CompletionList::click", [&] {
                // The clicked row becomes current before the core is called, since SelectedEntry
                // reads the list's current row.
                m_list->setCurrentIndex(index);
                m_core.InsertCompletionEntry(true);
            });
        });
    }

    QListView *list() const { return m_list; }
    CompletionModel *model() const { return m_model; }
    CompletionItemDelegate *delegate() const { return m_delegate; }
    // Hidden by the core: no cancel.
    void hideQuietly()
    {
        // Hiding a visible window runs hideEvent inside the hide() call, so the flag needs to
        // cover that call alone.
        m_quiet = true;
        hide();
        m_quiet = false;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_list)
            return false;
        if (event->type() == QEvent::KeyPress) {
            // Stays true for a bare modifier, so the list gets the event. When the core answers
            // false the filter returns true, and Qt keeps the key from the list.
            bool leave = true;
            guardedSlot("CompletionList::key", [&] {
                const auto *key = static_cast<QKeyEvent *>(event);
                const TShortCut shortCut = shortCutFromKeyEvent(*key);
                if (shortCut == kNoShortCut)
                    return; // a bare modifier
                leave = m_core.CompletionListKeyDown(
                    shortCutKey(shortCut), static_cast<int>(modifierBitsFromQt(key->modifiers())));
            });
            return !leave;
        }
        if (event->type() == QEvent::FocusOut && isVisible()) {
            const auto reason = static_cast<QFocusEvent *>(event)->reason();
            // Focus lost to a popup or a menu leaves the list open; any other reason cancels it.
            // The event itself still goes on to the list.
            if (reason != Qt::PopupFocusReason && reason != Qt::MenuBarFocusReason)
                cancel();
        }
        return false;
    }
    void hideEvent(QHideEvent *event) override
    {
        QWidget::hideEvent(event);
        // A hide that did not come through hideQuietly, such as Qt closing the popup on an outside
        // click, is a cancel.
        if (!m_quiet)
            cancel();
    }

private:
    void cancel()
    {
        // If the core's cancel sets off another hide or focus loss, the nested call returns here,
        // so the core is not entered twice.
        if (m_cancelling)
            return;
        m_cancelling = true;
        guardedSlot("CompletionList::cancel", [&] { m_core.CancelAutoCompletion(); });
        m_cancelling = false;
    }

    // Held by reference, so the core must outlive the popup.
    MemoCore &m_core;
    QListView *m_list = nullptr;
    CompletionModel *m_model = nullptr;
    CompletionItemDelegate *m_delegate = nullptr;
    bool m_quiet = false;
    bool m_cancelling = false;
};

// The hint: shown without taking the focus; a click gives the focus back to the editor.
class ParameterHintWindow final : public QWidget {
public:
    ParameterHintWindow(MemoCore &core, QWidget *editor)
        : QWidget(editor, Qt::ToolTip | Qt::FramelessWindowHint), m_core(core)
    {
        setObjectName("_hf");
        // Keeps the activation with the editor, so typing goes on while the hint is up.
        setAttribute(Qt::WA_ShowWithoutActivating);
        setFocusPolicy(Qt::NoFocus);
        setFont(QToolTip::font());
    }
    void setHint(const HintParts &parts, Color text, Color background)
    {
        m_parts = parts;
        // Colours are resolved against the palette of this moment; a later palette change shows
        // only after the next setHint.
        m_text = toQColor(text, palette());
        m_background = toQColor(background, palette());
        update();
    }
    const HintParts &parts() const { return m_parts; }

protected:
    void paintEvent(QPaintEvent * /*event*/) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), m_background);
        painter.setPen(Qt::gray);
        // A one-pixel pen draws one pixel past the rectangle's width and height, so a 100 by 20
        // window needs a 99 by 19 frame to keep its right and bottom edges.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
        QFont bold = font();
        bold.setBold(true);
        painter.setPen(m_text);
        const std::string *pieces[3] = {&m_parts.before, &m_parts.current, &m_parts.rest};
        // Exactly one piece is bold: with currentBold it is current, otherwise it is before. The
        // rest is always plain.
        const bool bolds[3] = {!m_parts.currentBold, m_parts.currentBold, false};
        int x = 2;
        for (int k = 0; k < 3; ++k) {
            const QFont &used = bolds[k] ? bold : font();
            painter.setFont(used);
            const QString piece = qtText(*pieces[k]);
            const QFontMetrics metrics(used);
            painter.drawText(x, 2 + metrics.ascent(), piece);
            // Each piece is measured in the font it was drawn with, so the next one starts where
            // it ends even when the weight changes.
            x += metrics.horizontalAdvance(piece);
        }
    }
    void mousePressEvent(QMouseEvent * /*event*/) override
    {
        guardedSlot("ParameterHint::click", [&] { m_core.HintClicked(); });
    }

private:
    MemoCore &m_core;
    HintParts m_parts;
    QColor m_text = Qt::black;
    QColor m_background = Qt::white;
};

// ---- the model and the delegate ----

void CompletionModel::setEntries(const std::vector<const CompletionEntry *> &entries)
{
    // The reset makes the view drop its current row and selection, so a row has to be selected
    // after this call. Only pointers are stored: the entries must stay alive until the next
    // setEntries or until the list is no longer drawn.
    beginResetModel();
    m_entries = entries;
    endResetModel();
}

int CompletionModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a row, and rows of a flat list have no children.
    return parent.isValid() ? 0 : static_cast<int>(m_entries.size());
}

QVariant CompletionModel::data(const QModelIndex &index, int role) const
{
    // Only the whole text is offered here; the delegate takes the entry itself from entries() to
    // draw its parts.
    if (role != Qt::DisplayRole || index.row() < 0 || index.row() >= rowCount())
        return {};
    return qtText(m_entries[std::size_t(index.row())]->Text);
}

void CompletionItemDelegate::setLook(const CompletionLook &look, const QFont &font)
{
    m_look = look;
    m_font = font;
    m_bold = font;
    m_bold.setBold(true);
    // The images load once, on the first look. Their order here must match the indexes kindImage
    // returns.
    if (m_kindImages.empty()) {
        initEditorResources();
        for (const char *name : {"variable", "property", "event", "procedure", "method"})
            m_kindImages.emplace_back(QString(":/editor/%1.png").arg(name));
    }
}

QSize CompletionItemDelegate::sizeHint(const QStyleOptionViewItem &option,
                                       const QModelIndex & /*index*/) const
{
    return {option.rect.width(), m_look.itemHeight};
}

void CompletionItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                   const QModelIndex &index) const
{
    guardedSlot("CompletionList::paint", [&] {
        const bool selected = option.state.testFlag(QStyle::State_Selected);
        const QPalette &palette = option.palette;
        // The ground is filled before the row check, so a row without an entry still comes out
        // blank rather than stale.
        painter->fillRect(option.rect, selected ? palette.highlight().color()
                                                : toQColor(m_look.background, palette));
        if (!m_model || index.row() < 0 || index.row() >= m_model->rowCount())
            return;
        const CompletionEntry &entry = *m_model->entries()[std::size_t(index.row())];
        const QColor textColor =
            selected ? palette.highlightedText().color() : palette.text().color();
        int x = option.rect.left();
        if (m_look.showImages) {
            const int image = kindImage(entry.Kind);
            // The 16-pixel image is centred: in a row 20 high it starts 2 below the top. An entry
            // without an image still takes the 20-pixel column, which keeps the texts aligned.
            if (image >= 0 && std::size_t(image) < m_kindImages.size())
                painter->drawPixmap(x + 2, option.rect.top() + (option.rect.height() - 16) / 2,
                                    m_kindImages[std::size_t(image)]);
            x += 20;
        } else {
            x += QFontMetrics(m_font).horizontalAdvance('Z');
        }
        const EntryParts parts = ParseEntry(entry.Text);
        // Centres the text's full height, not its baseline. With a row of 20, ascent 12 and
        // descent 4 the baseline is at 14, so the text spans 2 to 18.
        const int baseline = option.rect.top() +
                             (option.rect.height() + QFontMetrics(m_font).ascent() -
                              QFontMetrics(m_font).descent()) / 2;
        painter->setFont(m_font);
        if (!parts.prefix.empty()) {
            // Clamped because the kind indexes kindColors directly; a kind of 9 takes colour 6.
            const int kind = std::clamp(entry.Kind, 0, 6);
            painter->setPen(selected ? textColor : toQColor(m_look.kindColors[kind], palette));
            painter->drawText(x, baseline, qtText(parts.prefix));
            // Advances by the look's fixed column instead of the prefix's own width, so the names
            // of prefixed entries line up.
            x += m_look.prefixColumn;
        }
        painter->setPen(textColor);
        painter->setFont(m_bold);
        const QString name = qtText(parts.name);
        painter->drawText(x, baseline, name);
        x += QFontMetrics(m_bold).horizontalAdvance(name);
        painter->setFont(m_font);
        QString rest = qtText(parts.rest);
        rest.replace('\t', ' ');
        painter->drawText(x, baseline, rest);
    });
}

// ---- the windows ----

MemoCompletion::MemoCompletion(MemoCore &core, QWidget *editor)
    : m_core(core),
      m_list(new CompletionListPopup(core, editor)),
      m_hint(new ParameterHintWindow(core, editor))
{
    // The hint's metrics are taken once, from the tooltip font its constructor set. They are not
    // refreshed later, unlike the list's.
    m_hintFont = std::make_unique<QtFontMetrics>(m_hint->font());
    QFont bold = m_hint->font();
    bold.setBold(true);
    m_hintBold = std::make_unique<QtFontMetrics>(bold);
    updateListFont();
}

// The windows are the editor's children but call the core: they go first.
MemoCompletion::~MemoCompletion()
{
    // Hidden quietly so that taking the window down does not cancel into the core. Deleting the
    // windows here also removes them from the editor's children, so this object must go before the
    // editor widget deletes its children.
    m_list->hideQuietly();
    delete m_list;
    delete m_hint;
}

QWidget *MemoCompletion::ListWindow() const
{
    return m_list;
}

QListView *MemoCompletion::ListBox() const
{
    return m_list->list();
}

QWidget *MemoCompletion::HintWindow() const
{
    return m_hint;
}

// Rebuilds the cached metrics only when the font's name or height differs from the cached value.
// It is const, with mutable members, because the core's measuring calls are const too.
void MemoCompletion::updateListFont() const
{
    const FontValue &wanted = m_core.Properties.AutoCompletion.Font;
    if (m_listFont && wanted.Name == m_listFontValue.Name &&
        wanted.Height == m_listFontValue.Height)
        return;
    m_listFontValue = wanted;
    m_listFont = std::make_unique<QtFontMetrics>(qFontFor(wanted.Name, wanted.Height));
    m_listBold =
        std::make_unique<QtFontMetrics>(qFontFor(wanted.Name, wanted.Height, FontStyle::Bold));
}

// The reference stays valid only until a changed font property makes updateListFont replace the
// metrics.
const FontMetrics &MemoCompletion::ListFont(bool bold) const
{
    updateListFont();
    return bold ? *m_listBold : *m_listFont;
}

int MemoCompletion::ListScrollBarWidth() const
{
    return m_list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_list);
}

void MemoCompletion::ShowList(Rect screen, const CompletionLook &look)
{
    updateListFont();
    QListView *list = m_list->list();
    list->setFont(m_listFont->font());
    QPalette palette = list->palette();
    // Colours the area below the last row; the rows are filled by the delegate.
    palette.setColor(QPalette::Base, toQColor(look.background, palette));
    list->setPalette(palette);
    // The delegate draws with the same font that ListFont measures, so the rectangle the core
    // worked out fits the text.
    m_list->delegate()->setLook(look, m_listFont->font());
    m_list->setGeometry(screen.left, screen.top, screen.Width(), screen.Height());
    m_list->show();
    // Comes after show(), since a hidden list cannot take the focus at once.
    list->setFocus(Qt::PopupFocusReason);
}

void MemoCompletion::SetListEntries(const std::vector<const CompletionEntry *> &entries,
                                    int selected)
{
    QListView *list = m_list->list();
    m_list->model()->setEntries(entries);
    // Runs after the reset, which cleared the old row. With -1 or an index past the end nothing is
    // selected.
    if (selected >= 0 && selected < static_cast<int>(entries.size()))
        list->setCurrentIndex(m_list->model()->index(selected));
}

int MemoCompletion::SelectedEntry() const
{
    const QListView *list = m_list->list();
    const QModelIndex current = list->currentIndex();
    // A view can have a current row that is not selected, so both are checked; otherwise the
    // answer is -1.
    return current.isValid() && list->selectionModel()->isSelected(current) ? current.row() : -1;
}

void MemoCompletion::HideList()
{
    m_list->hideQuietly();
}

bool MemoCompletion::ListVisible() const
{
    return m_list->isVisible();
}

const FontMetrics &MemoCompletion::HintFont(bool bold) const
{
    return bold ? *m_hintBold : *m_hintFont;
}

void MemoCompletion::ShowHint(Rect screen, const HintParts &parts, Color text, Color background)
{
    // The parts are set before the window shows, so its first paint already has the new text.
    m_hint->setHint(parts, text, background);
    m_hint->setGeometry(screen.left, screen.top, screen.Width(), screen.Height());
    m_hint->show();
}

void MemoCompletion::HideHint()
{
    m_hint->hide();
}

bool MemoCompletion::HintVisible() const
{
    return m_hint->isVisible();
}

} // namespace qvx
