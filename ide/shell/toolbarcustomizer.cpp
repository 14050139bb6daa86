/*
 * Edits a tool bar's item list, which comes in and goes out as plain names. Each line of both
 * lists carries its name under kNameRole, so captions are only for show: itemFor turns a name into
 * a line, and Items turns the lines back into names. The buttons change only the right-hand list;
 * the caller reads Items once exec has returned and rebuilds the tool bar itself.
 */
#include "ide/shell/toolbarcustomizer.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/exportframe.h"
#include "common/zdwhelp.h"
#include "ide/shell/core/toolbarlayout.h"
#include "ui/actionbinding.h"
#include "ui/qttext.h"

namespace qvx {

namespace {

constexpr int kNameRole = Qt::UserRole;

std::string nameOf(const QListWidgetItem *item)
{
    return item->data(kNameRole).toString().toStdString();
}

} // namespace

ToolbarCustomizer::ToolbarCustomizer(const QString &title, ActionListBinding &actions,
                                     const std::vector<std::string> &items, QWidget *parent)
    : QDialog(parent), m_actions(actions)
{
    setObjectName(QStringLiteral("ToolbarCustomizer"));
    setWindowTitle(title);
    setModal(true);

    m_commands = new QListWidget(this);
    m_commands->setObjectName(QStringLiteral("Commands"));
    const TActionList &list = actions.List();
    for (std::size_t i = 0; i < list.Count(); ++i) {
        TAction &action = list.At(i);
        QAction *qt = actions.qaction(action);
        // An action without an image is no choice on the left, but itemFor makes no such test, so
        // one already on the tool bar still gets its line on the right.
        if (qt->icon().isNull())
            continue;
        auto *line = new QListWidgetItem(qt->icon(), qtText(CommandCaption(action.Caption())),
                                         m_commands);
        line->setData(kNameRole, qtText(action.Name()));
        line->setToolTip(qtText(action.Hint()));
    }
    m_items = new QListWidget(this);
    m_items->setObjectName(QStringLiteral("Items"));
    for (const std::string &name : items) {
        if (QListWidgetItem *item = itemFor(name))
            m_items->addItem(item);
    }

    const auto button = [this](const char *text) {
        auto *made = new QPushButton(QString::fromLatin1(text), this);
        // Otherwise a focused button would become the default and take the Enter key from OK.
        made->setAutoDefault(false);
        return made;
    };
    m_add = button("Add >>");
    m_remove = button("<< Remove");
    m_up = button("Up");
    m_down = button("Down");
    m_separator = button("Separator");
    connect(m_add, &QPushButton::clicked, this, [this] {
        guardedSlot("ToolbarCustomizer.currentItem", [&] {
            if (QListWidgetItem *command = m_commands->currentItem())
                insertItem(itemFor(nameOf(command)));
        });
    });
    connect(m_remove, &QPushButton::clicked, this, [this] {
        guardedSlot("ToolbarCustomizer.takeItem", [&] {
            // takeItem gives the line up without deleting it. With nothing selected the row is -1,
            // takeItem returns null, and the delete does nothing.
            delete m_items->takeItem(m_items->currentRow());
        });
    });
    connect(m_up, &QPushButton::clicked, this, [this] {
        guardedSlot("ToolbarCustomizer.moveSelected", [&] { moveSelected(-1); });
    });
    connect(m_down, &QPushButton::clicked, this, [this] {
        guardedSlot("ToolbarCustomizer.moveSelected", [&] { moveSelected(1); });
    });
    connect(m_separator, &QPushButton::clicked, this,
            [this] {
                guardedSlot("ToolbarCustomizer.insertItem", [&] {
                    insertItem(itemFor(std::string(kToolbarSeparator)));
                });
            });

    auto *middle = new QVBoxLayout;
    middle->addStretch(1);
    for (QPushButton *made : {m_add, m_remove, m_up, m_down, m_separator})
        middle->addWidget(made);
    middle->addStretch(1);

    auto *left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Commands:"), this));
    left->addWidget(m_commands);
    auto *right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("Toolbar items:"), this));
    right->addWidget(m_items);
    auto *row = new QHBoxLayout;
    row->addLayout(left, 1);
    row->addLayout(middle);
    row->addLayout(right, 1);

    auto *box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = box->button(QDialogButtonBox::Ok);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(row, 1);
    layout->addWidget(box);
    resize(560, 420);
}

std::vector<std::string> ToolbarCustomizer::Items() const
{
    std::vector<std::string> items;
    for (int i = 0; i < m_items->count(); ++i)
        items.push_back(nameOf(m_items->item(i)));
    return items;
}

// The line returned belongs to no list yet: the caller must put it into one, which then owns it.
// Null when no action has the name.
QListWidgetItem *ToolbarCustomizer::itemFor(const std::string &name) const
{
    // Tested before the lookup, since a separator has no action behind it. Its line still carries
    // the name, so Items returns it like the others.
    if (name == kToolbarSeparator) {
        auto *item = new QListWidgetItem(QStringLiteral("--------"));
        item->setData(kNameRole, qtText(name));
        return item;
    }
    TAction *action = m_actions.List().Find(name);
    if (!action)
        return nullptr;
    auto *item = new QListWidgetItem(m_actions.qaction(*action)->icon(),
                                     qtText(WithoutAmpersands(action->Caption())));
    item->setData(kNameRole, qtText(action->Name()));
    item->setToolTip(qtText(action->Hint()));
    return item;
}

void ToolbarCustomizer::insertItem(QListWidgetItem *item)
{
    if (!item)
        return;
    // After the selected item, at the end when none is selected.
    const int at = m_items->currentRow() < 0 ? m_items->count() : m_items->currentRow() + 1;
    // With row 1 selected the line goes in at row 2. It becomes the selected line, so pressing Add
    // again places the next one below it.
    m_items->insertItem(at, item);
    m_items->setCurrentRow(at);
}

// The target row counts in the list after the line was taken out. Moving B down in A, B, C: taking
// row 1 leaves A, C, and inserting at row 2 gives A, C, B. With nothing selected, or at either
// end, nothing moves.
void ToolbarCustomizer::moveSelected(int step)
{
    const int from = m_items->currentRow();
    const int to = from + step;
    if (from < 0 || to < 0 || to >= m_items->count())
        return;
    m_items->insertItem(to, m_items->takeItem(from));
    m_items->setCurrentRow(to);
}

void ToolbarCustomizer::showHelp()
{
    // Stays 0 when no line is current or its name matches no action. The commands list is asked
    // unless the items list has the focus, so F1 on a button is about the current command.
    int context = 0;
    QListWidget *focused = m_items->hasFocus() ? m_items : m_commands;
    if (const QListWidgetItem *item = focused->currentItem()) {
        if (const TAction *action = m_actions.List().Find(nameOf(item)))
            context = action->HelpContext();
    }
    ShowMessageHelp(static_cast<std::uint16_t>(context));
}

void ToolbarCustomizer::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        guardedSlot("customizer help", [this] { showHelp(); });
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace qvx
