/*
 * Fills a tree widget from a parsed call-tree model: loading reads the file's bytes, parses them
 * and hands the model to Show, which turns nodes into rows recursively.
 */
#include "ide/documents/treviewer.h"

#include <QHeaderView>

#include "platform/displaychars.h"
#include "platform/fileio.h"
#include "ui/qttext.h"

namespace qvx {

namespace {

QTreeWidgetItem *item(const TreNode &node)
{
    auto *made = new QTreeWidgetItem(
        QStringList{qtText(node.Item), qtText(node.Page), qtText(node.Rom), qtText(node.Ram)});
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
    // A message takes the place of the tree: it becomes the one row, and Roots is not looked at.
    if (!model.Message.empty()) {
        addTopLevelItem(new QTreeWidgetItem(QStringList{qtText(model.Message)}));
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
    // Emptied before the read, so a failed read cannot leave the previous file's rows under the
    // new name.
    clear();
    const auto bytes = readFileBytes(m_fileName);
    if (!bytes)
        return;
    Show(ParseTreFile(*bytes));
}

} // namespace qvx
