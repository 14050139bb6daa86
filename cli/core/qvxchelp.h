// qvxc's help pages: a help file chosen by name, pages opened by topic and by message number.
// It sits on the help access the IDE uses (common/zdwhelp.h); "HTML Help mode" is on when the
// chosen help folder exists, and every failure reaches the help reporter.
#pragma once

#include <cstdint>
#include <string>

namespace qvx {

inline constexpr const char *kCommandLineHelpFile = "qvxc";
inline constexpr const char *kCommandLineHelpTopic = "Invoking_the_Command_Line_Compiler";

void SelectHelpFile(const std::string &name);
// Whether the help folder chosen last exists.
bool HtmlHelpMode();
void ShowHelpTopicPage(const std::string &topic);
// The page of a message number: ShowMessageHelpAnchor of common/zdwhelp.h.
// The command-line help: "qvxc", topic "Invoking_the_Command_Line_Compiler".
void ShowCommandLineHelp();
// The end of the run: the trace lines around releasing help.
void FinalizeCommandLineHelp();

} // namespace qvx
