#include "ide/documents/treviewer.h"

#include <QHeaderView>

#include "platform/displaychars.h"
#include "platform/fileio.h"

namespace qvx {

namespace {

QString shown(std::string_view bytes)
{
    return QString::fromStdString(DisplayUtf8(bytes));
}

QTreeWidgetItem *item(const TreNode &node)
{
    auto *made = new QTreeWidgetItem(
        QStringList{shown(node.Item), shown(node.Page), shown(node.Rom), shown(node.Ram)});
    for (const TreNode &child : node.Children)
        made->addChild(item(child));
    return made;
}

} // namespace

TtreViewer::TtreViewer(QWidget *parent) : QTreeWidget(parent)
{
    setColumnCount(4);
    setHeaderLabels({"Item", "Page", "ROM", "RAM"});
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(0, QHeaderView::Stretch);
}

void TtreViewer::Show(const TreModel &model)
{
    clear();
    if (!model.Message.empty()) {
        addTopLevelItem(new QTreeWidgetItem(QStringList{shown(model.Message)}));
        return;
    }
    for (const TreNode &root : model.Roots)
        addTopLevelItem(item(root));
    expandAll();
}

void TtreViewer::LoadTreFile(const std::string &fileName)
{
    if (!fileName.empty())
        m_fileName = fileName;
    clear();
    const auto bytes = readFileBytes(m_fileName);
    if (!bytes)
        return;
    Show(ParseTreFile(*bytes));
}

} // namespace qvx
