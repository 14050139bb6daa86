/*
 * Treats the menu itself as the store of the recent list: each change rebuilds a list from the
 * items, alters it and writes it back over the same items. The path travels in a dynamic property
 * of each item, because the caption has its ampersands doubled and would not read back unchanged.
 * Items before the start index are left alone, those from it on are reused in place, and new ones
 * are appended when the list has grown.
 */
#include "ide/shell/mrumenu.h"

#include <QAction>
#include <QMenu>

#include "common/exportframe.h"
#include "ide/shell/core/recentlist.h"
#include "ui/qttext.h"

namespace qvx {

namespace {

constexpr const char *kPathProperty = "mruPath";

RecentList listOf(const QMenu &parent, int start)
{
    RecentList list(kMruMenuItems, RecentList::SameOnTop::Retake);
    const std::vector<std::string> paths = MruMenuPaths(parent, start);
    // Add puts a path on top, so the items go in from the bottom: A, B, C are added as C, B, A and
    // end as A, B, C again.
    for (auto it = paths.rbegin(); it != paths.rend(); ++it)
        list.Add(*it);
    return list;
}

// The menu's items from the start index on show the list, items added as it grew.
void show(QMenu &parent, int start, const RecentList &list, const MruHandler &handler)
{
    QList<QAction *> items = parent.actions();
    for (std::size_t n = 0; n < list.Count(); ++n) {
        const auto at = static_cast<qsizetype>(start) + static_cast<qsizetype>(n);
        QAction *item = at < items.size() ? items[at] : nullptr;
        if (!item) {
            item = parent.addAction(QString());
            // The path is read from the property at click time, so an item reused for another path
            // opens the new one without a second connection. An item keeps the handler it was
            // created with.
            QObject::connect(item, &QAction::triggered, &parent, [item, handler] {
                guardedSlot("recent item", [&] {
                    handler(item->property(kPathProperty).toByteArray().toStdString());
                });
            });
        }
        const std::string &path = list.Entries()[n];
        item->setProperty(kPathProperty, QByteArray::fromStdString(path));
        item->setText(qtText(path).replace(QLatin1Char('&'), QStringLiteral("&&")));
        item->setVisible(!IsBlankPath(path));
    }
}

} // namespace

std::vector<std::string> MruMenuPaths(const QMenu &parent, int start)
{
    std::vector<std::string> paths;
    const QList<QAction *> items = parent.actions();
    for (qsizetype at = start; at < items.size(); ++at)
        paths.push_back(items[at]->property(kPathProperty).toByteArray().toStdString());
    return paths;
}

void AddMruMenuItem(QMenu &parent, const std::string &text, int start, const MruHandler &handler)
{
    RecentList list = listOf(parent, start);
    list.Add(text);
    show(parent, start, list, handler);
}

void SaveMruMenu(QMenu &parent, const std::string &section, IniFile &settings, int start)
{
    SaveRecentList(settings, section, kRecentFileKeys, MruMenuPaths(parent, start));
}

void LoadMruMenu(QMenu &parent, const std::string &section, const IniFile &settings,
                 const MruHandler &handler, int start)
{
    RecentList list = listOf(parent, start);
    RecentListKeys keys = kRecentFileKeys;
    keys.DefaultCount = static_cast<int>(list.Count());
    // Loading adds to the paths already in the menu rather than starting from an empty list.
    LoadRecentList(settings, section, keys, list);
    show(parent, start, list, handler);
}

} // namespace qvx
