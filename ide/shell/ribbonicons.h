// The pictures of the ribbon's buttons: the style's standard image where one fits the action,
// else a small tile with the caption's initials in the colour of its tool bar.
#pragma once

#include <string_view>

#include <QIcon>

class QAction;
class QStyle;

namespace qvx {

class AniIcon;

// Gives an action without a picture its tile (and keeps it out of menus, which show pictures
// for none or all of their items).
void GiveRibbonIcon(QAction &action, const QStyle &style, std::string_view actionName,
                    int toolBarIndex);

QIcon RibbonIcon(const QStyle &style, std::string_view actionName, const QString &caption,
                 int toolBarIndex);
// The help icon of the ribbon's tab row: a round "?".
QIcon HelpIcon();
// One of the shell's own animations (":/shell/" + name) into an animated icon.
void LoadShellAnimation(AniIcon &icon, const char *name);

} // namespace qvx
