// Tfzdwints, "Valid #INT_ Keywords": the interrupts a device has, by the names the compiler's
// interrupt directives use, each with its description from "ints.txt".
#pragma once

#include "ide/build/devicelistwindow.h"

namespace qvx {

inline constexpr int kValidInterruptsHelp = 20506;

class Tfzdwints final : public DeviceListWindow {
    Q_OBJECT
public:
    Tfzdwints();

protected:
    void SelectWhenNone() override;
    Rows RowsOf(const DeviceRecord &record, const std::vector<std::string> &textLines) override;
};

// The window while it exists; nullptr otherwise.
Tfzdwints *ValidInterruptsWindow();

} // namespace qvx
