/*
 * Fills a list box once, at construction, with one text line per accepted device, then turns the
 * selected line's text back into a header file name when it is double-clicked. No device record is
 * kept, so the row text is the only link from a row to its file.
 */
#include "cli/forms/qvxcchips.h"

#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include "cli/core/chiplines.h"
#include "common/exportframe.h"
#include "common/zk_chipr.h"
#include "common/zk_dirs.h"
#include "platform/shellopen.h"
#include "ui/dialogs.h"
#include "ui/qttext.h"

namespace qvx {

Tfqvxcchips::Tfqvxcchips(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("List of all chips"));
    resize(194, 295);
    auto *layout = new QVBoxLayout(this);
    m_listbox = new QListWidget(this);
    m_listbox->setObjectName(QStringLiteral("listbox"));
    m_label1 = new QLabel(QStringLiteral("Double click on device to view .h file"), this);
    m_label1->setObjectName(QStringLiteral("Label1"));
    layout->addWidget(m_listbox, 1);
    layout->addWidget(m_label1);
    connect(m_listbox, &QListWidget::itemDoubleClicked, this, [this] {
        guardedSlot("Tfqvxcchips::listboxDblClick", [this] { listboxDblClick(); });
    });
    FormCreate();
}

void Tfqvxcchips::FormCreate()
{
    // The chip list runs without the compile form, so it names the database itself, and does so
    // before the walk below.
    SetDeviceDatabaseFile(GetDeviceDatabaseName(false));
    m_listbox->clear();
    ForEachDevice(
        [this](const DeviceRecord &record) {
            // A record that yields no line is left out without ending the walk.
            if (const auto line = ChipListLine(record))
                m_listbox->addItem(qtText(*line));
            return true; // AddChipLine: the walk goes on
        },
        kChipListFamilies);
}

void Tfqvxcchips::listboxDblClick()
{
    const QListWidgetItem *item = m_listbox->currentItem();
    // A row can stay current after its selection is cleared, so both are checked.
    if (!item || !item->isSelected())
        return;
    const std::string header = ChipHeaderFileName(item->text().toStdString());
    if (const Result<void> opened = shellOpen(GetDevicesDir() + header); !opened)
        dialogs().error(opened.error().text());
}

} // namespace qvx
