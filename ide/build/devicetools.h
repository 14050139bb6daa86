// The entry points of the device tools, apart from their windows, so that the tests of their
// callers can put stand-ins in their place. Compilers (IdSet) is the caller's compiler-id set:
// the devices of those compilers fill every device list. ProjectBase is the project's folder
// and name without extension; its device is selected first.
#pragma once

#include <functional>
#include <string>

#include "common/devicerecord.h"

class QWidget;

namespace qvx {

// "Select Target Chip": the modal chooser; the chosen device name, empty after Cancel.
std::string SelectTargetChip(CompilerSet IdSet, QWidget *parent = nullptr);
// "View Data Sheet": the modal dialog, which opens the chosen PDF itself.
void ShowDataSheet(const std::string &ProjectBase, CompilerSet Compilers);
// "Fuse Review" and "Valid #INT_ Keywords": one window of each at a time, stay-on-top.
void ShowFuseReview(const std::string &ProjectBase, CompilerSet Compilers);
void ShowValidInterrupts(const std::string &ProjectBase, CompilerSet Compilers);

// What the entry points run instead of the windows; an empty member keeps the window.
struct DeviceToolFunctions {
    using ProjectTool = std::function<void(const std::string &ProjectBase, CompilerSet Compilers)>;
    std::function<std::string(CompilerSet IdSet)> selectTargetChip{};
    ProjectTool showDataSheet{};
    ProjectTool showFuseReview{};
    ProjectTool showValidInterrupts{};
};
void SetDeviceToolFunctions(DeviceToolFunctions functions);

namespace detail {
// The windows behind the entry points.
std::string RunSelectTargetChip(CompilerSet IdSet, QWidget *parent);
void RunDataSheet(const std::string &ProjectBase, CompilerSet Compilers);
void RunFuseReview(const std::string &ProjectBase, CompilerSet Compilers);
void RunValidInterrupts(const std::string &ProjectBase, CompilerSet Compilers);
} // namespace detail

} // namespace qvx
