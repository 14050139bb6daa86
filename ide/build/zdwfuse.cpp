#include "ide/build/zdwfuse.h"

#include "common/zk_chipr.h"
#include "ide/build/core/fuserows.h"
#include "ide/build/devicetools.h"
#include "ide/build/myhtcombou.h"

namespace qvx {

namespace {

QPointer<Tfzdwfuse> g_window;

} // namespace

Tfzdwfuse::Tfzdwfuse()
    : DeviceListWindow("Fuse Review", {"Position", "Keyword", "Description"}, "fuses.txt",
                       kFuseReviewHelp)
{
    setObjectName("fzdwfuse");
}

void Tfzdwfuse::SelectWhenNone()
{
    DeviceCombo().SelectDefaultDevice();
}

DeviceListWindow::Rows Tfzdwfuse::RowsOf(const DeviceRecord &record,
                                         const std::vector<std::string> &textLines)
{
    Rows rows;
    for (FuseRow &row : FuseRows(record, textLines, GetHeaderString))
        rows.push_back({std::move(row.position), std::move(row.keyword), std::move(row.description)});
    return rows;
}

Tfzdwfuse *FuseReviewWindow()
{
    return g_window;
}

namespace detail {

void RunFuseReview(const std::string &ProjectBase, CompilerSet Compilers)
{
    if (!g_window)
        g_window = new Tfzdwfuse;
    g_window->ShowFor(ProjectBase, Compilers, !g_window->isVisible());
}

} // namespace detail

} // namespace qvx
