// The tool-bar button made for an action: the same function serves the ribbon's pages, the
// other tool bars and the toolbar layouts.
#pragma once

#include <string>

class QAction;
class QToolBar;
class QToolButton;

namespace qvx {

// Size of a button on a ribbon page; a caption wider than that widens the button.
inline constexpr int kRibbonButtonWidth = 70;
inline constexpr int kRibbonButtonHeight = 60;

// The tool bar's button for action actionName, named actionName + "__TOOLBARBUTTON__" + the
// tool bar's title. On a ribbon page it shows the caption under the image and is 70 by 60;
// elsewhere it shows the image only, image width + 6 wide and image height + 2 high. Its
// visibility follows the action's. It goes in front of before, or last when before is null.
// nullptr (and nothing made) when the tool bar already has a button for that action.
QToolButton *AddActionButton(QToolBar &toolBar, QAction &action, const std::string &actionName,
                             bool onRibbonPage, QAction *before = nullptr);

// A tool bar item's own visibility, apart from its action's: the layouts and the toolbar
// dialog hide items the user took off. placed is the item's action in the tool bar (the one
// QToolBar::addWidget gave, or a separator); a button shows while both its action is visible
// and the item is shown.
void SetItemShown(QAction &placed, bool shown);
// The action of the button a tool bar item holds; none for separators and other controls.
QAction *ItemButtonAction(const QAction &placed);
bool ItemShown(const QAction &placed);

// The name AddActionButton gives.
std::string ToolbarButtonName(const std::string &actionName, const std::string &toolBarName);

// Shapes a ribbon button as AddActionButton shapes its own: again after its caption or its
// drop-down menu changed.
void ShapeRibbonButton(QToolButton &button);

} // namespace qvx
