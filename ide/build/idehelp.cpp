#include "ide/build/idehelp.h"

#include "common/zdwhelp.h"
#include "ui/core/helphandler.h"
#include "ui/utility.h"

namespace qvx {

namespace {

constexpr int kIdeHelpThreshold = 20000;

} // namespace

void SetHelpFilesForCompiler(std::string_view compilerText)
{
    const bool zkr = compilerText.find("ZKR") != std::string_view::npos;
    SetHelpFiles(zkr ? "qvxczkr" : "qvxc", kIdeHelpThreshold, "zdw");
}

void InstallIdeHelp()
{
    SetHelpReporter([](std::string_view text) { ShowErrorBox(text); });
    // Every dialog's "?" button and F1 open the IDE help page of the dialog's number.
    setHelpHandler(
        [](int helpContext) { ShowMessageHelp(static_cast<std::uint16_t>(helpContext)); });
    SetHelpFilesForCompiler({});
}

} // namespace qvx
