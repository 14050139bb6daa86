// TtreViewer: the call-tree file as a four-column tree (Item, Page, ROM, RAM), or the single
// node that says why the file cannot be shown. It shows what ParseTreFile reads.
#pragma once

#include <string>

#include <QTreeWidget>

#include "ide/documents/core/viewers/trefile.h"

namespace qvx {

class TtreViewer final : public QTreeWidget {
    Q_OBJECT
public:
    explicit TtreViewer(QWidget *parent = nullptr);

    // Remembers the name (when given) and shows the file; a file that is not there leaves the
    // tree empty.
    void LoadTreFile(const std::string &fileName = {});
    void Show(const TreModel &model);
    const std::string &FileName() const { return m_fileName; }

private:
    std::string m_fileName;
};

} // namespace qvx
