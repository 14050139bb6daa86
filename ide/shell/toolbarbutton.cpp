/*
 * Makes tool bar buttons for actions and settles whether each one shows. Two things decide that:
 * the action's own visibility and a hidden flag kept as a property on the item placed in the tool
 * bar. Setting the flag and a change of the action both work the result out again from the two, so
 * neither overrides the other.
 */
#include "ide/shell/toolbarbutton.h"

#include <algorithm>

#include <QAction>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>

#include "common/exportframe.h"
#include "ide/shell/ribbonicons.h"
#include "ui/qttext.h"

namespace qvx {

namespace {

constexpr int kRibbonTextMargin = 12;
// An item that never had this property set reads it as false and so counts as shown.
constexpr const char *kItemHidden = "itemHidden";

// The tool bar's button bound to this action, if any.
bool hasButtonFor(const QToolBar &toolBar, const QAction &action)
{
    const auto buttons = toolBar.findChildren<QToolButton *>(QString(), Qt::FindDirectChildrenOnly);
    return std::any_of(buttons.begin(), buttons.end(),
                       [&](const QToolButton *button) { return button->defaultAction() == &action; });
}

} // namespace

QAction *ItemButtonAction(const QAction &placed)
{
    // A widget put into a tool bar is wrapped in a QWidgetAction; a separator is not, so it fails
    // the cast and gives null.
    const auto *item = qobject_cast<const QWidgetAction *>(&placed);
    const auto *button = item ? qobject_cast<QToolButton *>(item->defaultWidget()) : nullptr;
    return button ? button->defaultAction() : nullptr;
}

void SetItemShown(QAction &placed, bool shown)
{
    placed.setProperty(kItemHidden, !shown);
    const QAction *action = ItemButtonAction(placed);
    // An item without a button action follows the flag alone; a hidden action keeps its button
    // hidden even when shown is true.
    placed.setVisible(shown && (!action || action->isVisible()));
}

bool ItemShown(const QAction &placed)
{
    return !placed.property(kItemHidden).toBool();
}

std::string ToolbarButtonName(const std::string &actionName, const std::string &toolBarName)
{
    return actionName + "__TOOLBARBUTTON__" + toolBarName;
}

void ShapeRibbonButton(QToolButton &button)
{
    button.setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // The mnemonic mark is removed from a copy of the text, so the button keeps it. A caption of
    // 50 pixels needs 62 and gets the minimum of 70; one of 80 gets 92.
    int width = button.fontMetrics().horizontalAdvance(button.text().remove(QLatin1Char('&'))) +
                kRibbonTextMargin;
    // A drop-down arrow takes a column of its own beside the caption.
    if (button.menu() && button.popupMode() == QToolButton::MenuButtonPopup)
        width += button.style()->pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, &button) + 4;
    button.setFixedSize(std::max(kRibbonButtonWidth, width), kRibbonButtonHeight);
}

QToolButton *AddActionButton(QToolBar &toolBar, QAction &action, const std::string &actionName,
                             bool onRibbonPage, QAction *before)
{
    if (hasButtonFor(toolBar, action))
        return nullptr;
    auto *button = new QToolButton(&toolBar);
    button->setObjectName(qtText(
        ToolbarButtonName(actionName, toolBar.windowTitle().toStdString())));
    // This gives the button the action's text and picture, so it comes before the shaping, which
    // measures the text.
    button->setDefaultAction(&action);
    button->setAutoRaise(true);
    const QSize image = toolBar.iconSize();
    if (onRibbonPage) {
        ShapeRibbonButton(*button);
    } else {
        // A caption cut to the button's width is unreadable: an action without a picture
        // gets its tile.
        GiveRibbonIcon(action, *toolBar.style(), actionName, 0);
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        button->setFixedSize(image.width() + 6, image.height() + 2);
    }
    QAction *placed = toolBar.insertWidget(before, button);
    // Visibility is set on the placed action, because a tool bar does not honour hiding the widget
    // itself.
    placed->setVisible(action.isVisible());
    // With placed as the context object, the connection ends when the item is destroyed, so the
    // slot does not run with a dangling pointer.
    QObject::connect(&action, &QAction::changed, placed, [placed, &action] {
        guardedSlot("toolbar button shown", [&] {
            placed->setVisible(action.isVisible() && ItemShown(*placed));
        });
    });
    return button;
}

} // namespace qvx
