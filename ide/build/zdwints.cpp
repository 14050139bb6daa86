#include "ide/build/zdwints.h"

#include "common/zk_chipr.h"
#include "ide/build/core/zk_int.h"
#include "ide/build/devicetools.h"
#include "ide/build/myhtcombou.h"

namespace qvx {

namespace {

QPointer<Tfzdwints> g_window;

} // namespace

Tfzdwints::Tfzdwints()
    : DeviceListWindow("Valid #INT_ Keywords", {"Keyword", "Description"}, "ints.txt",
                       kValidInterruptsHelp)
{
    setObjectName("fzdwints");
}

void Tfzdwints::SelectWhenNone()
{
    DeviceCombo().SelectDeviceAt(0);
}

DeviceListWindow::Rows Tfzdwints::RowsOf(const DeviceRecord &record,
                                         const std::vector<std::string> &textLines)
{
    Rows rows;
    for (InterruptRow &row : InterruptRows(record, textLines))
        rows.push_back({std::move(row.name), std::move(row.description)});
    return rows;
}

Tfzdwints *ValidInterruptsWindow()
{
    return g_window;
}

namespace detail {

void RunValidInterrupts(const std::string &ProjectBase, CompilerSet Compilers)
{
    if (!g_window)
        g_window = new Tfzdwints;
    g_window->ShowFor(ProjectBase, Compilers, true);
}

} // namespace detail

} // namespace qvx
