// The IDE's command line: trace switches, "+FORCE_NEW", "PRINTLINES=" and the files to open.
// Every parameter that is no switch is made absolute against the folder the program was started
// in as soon as it is read, so that neither a project folder made current later nor a copy
// running in another folder can take it for another file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qvx {

struct ZdwCommandLine {
    // The parameters that are no switches, absolute, in command-line order.
    std::vector<std::string> FilesToOpen;
    bool ForceNew = false;
    // The trace level of each trace switch, in command-line order (the last one wins).
    std::vector<int> TraceLevels;
    // Kept for the printing module; nothing reads it.
    int PrintLines = 0;
    // Every parameter as a hand-over sends it: switches as given, files absolute.
    std::vector<std::string> Parameters;
};

// Trace levels of the switches.
inline constexpr int kTraceDebugLog = 3; // "+DEBUGLOG"
inline constexpr int kTraceFile = 1;     // "+DEBUG"
inline constexpr int kTraceToolbar = 2;  // "-TOOLBAR"

// Classifies parameters (without the program's name) read in startFolder.
ZdwCommandLine ClassifyParameters(const std::vector<std::string> &parameters,
                                  const std::string &startFolder);

// Sets the trace level of each trace switch in turn, as the program block does while it reads
// them ("+DEBUG" creates the trace file even when a later switch turns tracing off).
void ApplyTraceLevels(const ZdwCommandLine &line);

// The value of a "PRINTLINES=" parameter: the one or two characters after the "=" read as a
// whole number; 0 when they are none.
int PrintLinesValue(std::string_view parameter);

} // namespace qvx
