#include "cli/core/qvxchelp.h"

#include "common/zdwdbg.h"
#include "common/zdwhelp.h"
#include "common/zk_dirs.h"
#include "platform/files.h"

namespace qvx {

namespace {

bool g_htmlHelpMode = false;

} // namespace

void SelectHelpFile(const std::string &name)
{
    // Without the folder the pages cannot open, and the help access says so when asked.
    SetHelpFile(name);
    g_htmlHelpMode = folderExists(GetVircDir() + "help/" + name + "/");
}

bool HtmlHelpMode()
{
    return g_htmlHelpMode;
}

void ShowHelpTopicPage(const std::string &topic)
{
    ShowHelpTopic(topic, false);
}

void ShowCommandLineHelp()
{
    SelectHelpFile(kCommandLineHelpFile);
    ShowHelpTopicPage(kCommandLineHelpTopic);
}

void FinalizeCommandLineHelp()
{
    DebugTrace("ZDW HELP FINALIZATION");
    FreeHtmlHelp();
    DebugTrace("DONE WITH ZDW HELP FINAL");
}

} // namespace qvx
