/*
 * Starts each device tool either through a replacement function or through its window in detail.
 * The replacements sit in one shared set that SetDeviceToolFunctions exchanges and each entry
 * point consults at the time of its call.
 */
#include "ide/build/devicetools.h"

#include "ide/reportingfailure.h"

namespace qvx {

namespace {

DeviceToolFunctions &replacements()
{
    // Built at first use, so it is ready even for a call made during static initialization.
    static DeviceToolFunctions functions;
    return functions;
}

// Runs the stand-in when one is set, else the window; a failure is shown, never thrown.
template <class Replacement, class Window, class... Args>
void runTool(const char *name, const Replacement &replacement, Window window, Args &&...args)
{
    reportingFailure(name, [&] {
        if (replacement)
            replacement(args...);
        else
            window(args...);
    });
}

} // namespace

std::string SelectTargetChip(CompilerSet IdSet, QWidget *parent)
{
    // Declared outside the lambda so that a failure returns an empty name, which callers see just
    // as they see Cancel.
    std::string device;
    reportingFailure("SelectTargetChip", [&] {
        const auto &replacement = replacements().selectTargetChip;
        device = replacement ? replacement(IdSet) : detail::RunSelectTargetChip(IdSet, parent);
    });
    return device;
}

void ShowDataSheet(const std::string &ProjectBase, CompilerSet Compilers)
{
    runTool("ShowDataSheet", replacements().showDataSheet, detail::RunDataSheet, ProjectBase,
            Compilers);
}

void ShowFuseReview(const std::string &ProjectBase, CompilerSet Compilers)
{
    runTool("ShowFuseReview", replacements().showFuseReview, detail::RunFuseReview, ProjectBase,
            Compilers);
}

void ShowValidInterrupts(const std::string &ProjectBase, CompilerSet Compilers)
{
    runTool("ShowValidInterrupts", replacements().showValidInterrupts,
            detail::RunValidInterrupts, ProjectBase, Compilers);
}

void SetDeviceToolFunctions(DeviceToolFunctions functions)
{
    // Replaces the whole set; passing a default-constructed one brings all the windows back.
    replacements() = std::move(functions);
}

} // namespace qvx
