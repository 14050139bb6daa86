// The windows that list facts of one device in columns ("Fuse Review", "Valid #INT_
// Keywords"): a device-name combo above a list whose selected rows "Copy" puts on the
// clipboard. One window of each kind at a time, stay-on-top, freed when closed.
#pragma once

#include <string>
#include <vector>

#include <QDialog>
#include <QPointer>

#include "common/devicerecord.h"

class QAction;
class QTreeWidget;

namespace qvx {

class TMyHtComboPic;

// The rows selected in a column list, in list order: each row's cells trimmed and joined by
// TAB, rows joined by CR LF, put on the clipboard as text. Nothing when no row is selected.
void CopyListRows(QTreeWidget &List);

class DeviceListWindow : public QDialog {
    Q_OBJECT
public:
    TMyHtComboPic &DeviceCombo() { return *m_device; }
    QTreeWidget &List() { return *m_list; }
    QAction &CopyAction() { return *m_copy; }

    // Fills the device list (FillDevices), selects the project's device, lists its rows and
    // shows the window in front.
    void ShowFor(const std::string &ProjectBase, CompilerSet Compilers, bool FillDevices);
    // Lists the rows of the selected device with the hourglass up and drawing held.
    void Relist();

protected:
    using Rows = std::vector<std::vector<std::string>>;
    // textFile: the description file of the product folder that Rows reads.
    DeviceListWindow(const char *caption, const QStringList &columns, const char *textFile,
                     int helpContext);
    // Selects a device when the list shows none chosen.
    virtual void SelectWhenNone() = 0;
    virtual Rows RowsOf(const DeviceRecord &record, const std::vector<std::string> &textLines) = 0;

private:
    // The rows of the selected device; none when it is not in the database or the description
    // file is missing (which is reported).
    Rows SelectedRows();

    const char *m_textFile;
    bool m_toldMissingText = false; // the missing text file was reported
    TMyHtComboPic *m_device;
    QTreeWidget *m_list;
    QAction *m_copy;
};

} // namespace qvx
