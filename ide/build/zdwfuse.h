// Tfzdwfuse, "Fuse Review": the configuration fuses of a device, where each lives
// (configuration word and bit), its keyword for the compiler's fuse directive and its
// description from "fuses.txt".
#pragma once

#include "ide/build/devicelistwindow.h"

namespace qvx {

inline constexpr int kFuseReviewHelp = 20505;

class Tfzdwfuse final : public DeviceListWindow {
    Q_OBJECT
public:
    Tfzdwfuse();

protected:
    void SelectWhenNone() override;
    Rows RowsOf(const DeviceRecord &record, const std::vector<std::string> &textLines) override;
};

// The window while it exists; nullptr otherwise.
Tfzdwfuse *FuseReviewWindow();

} // namespace qvx
