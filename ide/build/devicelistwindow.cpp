/*
 * Shows a device's facts as rows below a device combo and copies the selected rows to the
 * clipboard. ShowFor fills and sets the combo, and both it and the combo's deviceChanged signal
 * lead to Relist, which rebuilds the list. Relist gets its rows from SelectedRows, which finds the
 * device record, reads the description file and leaves the making of the rows to the derived class
 * through RowsOf.
 */
#include "ide/build/devicelistwindow.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "common/zdwinc.h"
#include "common/zk_chipr.h"
#include "ide/build/core/devicelookup.h"
#include "ide/build/core/devicetext.h"
#include "ide/build/myhtcombou.h"
#include "ide/reportingfailure.h"
#include "ui/dialogs.h"
#include "ui/helpbutton.h"
#include "ui/qttext.h"

namespace qvx {

namespace {

// The hourglass and a held drawing for the life of the scope, also when a step fails.
class BusyList {
public:
    explicit BusyList(QWidget &list) : m_list(list)
    {
        // Override cursors form a stack, so this push needs exactly the one restore in the
        // destructor.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_list.setUpdatesEnabled(false);
    }
    ~BusyList()
    {
        m_list.setUpdatesEnabled(true);
        QApplication::restoreOverrideCursor();
    }
    // A copy would restore the cursor a second time for a single push.
    BusyList(const BusyList &) = delete;
    BusyList &operator=(const BusyList &) = delete;

private:
    QWidget &m_list;
};

} // namespace

void CopyListRows(QTreeWidget &List)
{
    // Walking the items from top to bottom gives list order, whatever order the user selected the
    // rows in.
    std::vector<std::vector<std::string>> rows;
    for (int row = 0; row < List.topLevelItemCount(); ++row) {
        const QTreeWidgetItem *item = List.topLevelItem(row);
        if (!item->isSelected())
            continue;
        std::vector<std::string> &cells = rows.emplace_back();
        for (int column = 0; column < List.columnCount(); ++column)
            cells.push_back(item->text(column).toStdString());
    }
    // Leaves the clipboard's present content alone when nothing is selected.
    if (rows.empty())
        return;
    QGuiApplication::clipboard()->setText(qtText(JoinListRows(rows)));
}

DeviceListWindow::DeviceListWindow(const char *caption, const QStringList &columns,
                                   const char *textFile, int helpContext)
    : QDialog(nullptr, Qt::Window | Qt::WindowStaysOnTopHint),
      m_textFile(textFile),
      m_device(new TMyHtComboPic(this)),
      m_list(new QTreeWidget(this)),
      m_copy(new QAction("Copy", this))
{
    setWindowTitle(caption);
    // Qt deletes the window when it closes, so it must be created with new and not be used after
    // that.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    m_device->setObjectName("Device");
    m_list->setObjectName("List");
    m_list->setColumnCount(int(columns.size()));
    m_list->setHeaderLabels(columns);
    m_list->setRootIsDecorated(false);
    m_list->setSortingEnabled(false); // the rows come sorted
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setContextMenuPolicy(Qt::ActionsContextMenu);
    m_list->header()->setStretchLastSection(true);

    m_copy->setShortcut(QKeySequence::Copy);
    // The action belongs to the list, so the copy key triggers it while the list or a child of it
    // has the focus, not while the device combo has.
    m_copy->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    m_copy->setEnabled(false);
    m_list->addAction(m_copy);
    connect(m_copy, &QAction::triggered, this,
            [this] { reportingFailure("CopyListRows", [this] { CopyListRows(*m_list); }); });
    connect(m_list, &QTreeWidget::itemSelectionChanged, this,
            [this] { m_copy->setEnabled(!m_list->selectedItems().isEmpty()); });
    // Nothing is listed during construction, because Relist reaches the pure virtual RowsOf, which
    // exists once the derived class is built.
    connect(m_device, &TMyHtComboPic::deviceChanged, this, &DeviceListWindow::Relist);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_device);
    layout->addWidget(m_list, 1);
    resize(560, 420);
    attachHelpButton(this, helpContext);
}

void DeviceListWindow::ShowFor(const std::string &ProjectBase, CompilerSet Compilers,
                               bool FillDevices)
{
    // Filling comes first so that the project's device can be found among the entries; without
    // FillDevices the combo keeps the ones it has.
    if (FillDevices)
        m_device->ListDevices(Compilers);
    m_device->SelectDevice(GetProjectProcessor(ProjectBase));
    Relist();
    show();
    raise();
    activateWindow();
}

DeviceListWindow::Rows DeviceListWindow::SelectedRows()
{
    if (m_device->DeviceName().empty())
        SelectWhenNone();
    // The name is read again here because SelectWhenNone may just have changed it.
    const std::optional<DeviceRecord> record = FindDeviceRecord(m_device->DeviceName());
    if (!record)
        return {};
    const Result<std::vector<std::string>> lines = ReadDeviceTextFile(m_textFile);
    if (!lines) {
        // The list is still worth having without its descriptions; say so once per window,
        // not at every device chosen.
        if (!m_toldMissingText) {
            // Set before the message appears, so a further Relist while it is open does not report
            // the file again.
            m_toldMissingText = true;
            dialogs().error(lines.error().text() +
                            "\nThis file holds the descriptions of the list, which shows none.");
        }
        return RowsOf(*record, {});
    }
    return RowsOf(*record, *lines);
}

void DeviceListWindow::Relist()
{
    reportingFailure("DeviceListWindow.Relist", [this] {
        // Local to the lambda, so an exception restores the cursor and the drawing before it
        // reaches reportingFailure.
        const BusyList busy(*m_list);
        // Cleared before the rows are fetched: if that fails, the list is empty instead of showing
        // the previous device's rows.
        m_list->clear();
        const Rows rows = SelectedRows();
        QList<QTreeWidgetItem *> items;
        for (const std::vector<std::string> &row : rows) {
            QStringList cells;
            for (const std::string &cell : row)
                cells << qtText(cell);
            items << new QTreeWidgetItem(cells);
        }
        // The list takes ownership of the items here, and adding them in one call avoids an
        // insertion per row.
        m_list->addTopLevelItems(items);
        // The last column is left out because the header stretches it: with three columns, 0 and 1
        // are fitted to their contents.
        for (int column = 0; column + 1 < m_list->columnCount(); ++column)
            m_list->resizeColumnToContents(column);
    });
}

} // namespace qvx
