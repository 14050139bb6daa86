// The IDE's small helpers that need the screen.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/process.h"

class QWidget;

namespace qvx {

// A modal error box with an OK button.
void ShowErrorBox(std::string_view text);

struct RunResult {
    bool started = false;
    std::string startError; // the program and the system's reason, when it did not start
    int exitCode = -1;      // once waited for and ended
};

// Starts program with the Windows-style parameter text split into arguments (never through a
// shell). With wait, keeps the application's windows responsive but disabled until it ends.
RunResult RunAndWait(const std::string &program, std::string_view parameters, bool wait);
// The same with the arguments as they stand (names that hold quotes or blanks stay whole).
RunResult RunAndWait(const std::string &program, const std::vector<std::string> &arguments,
                     bool wait);

// Starts program with its arguments as they stand and waits for it without a time limit, with
// the application's windows painting but disabled; the program's windows are not brought
// forward (for programs that show none).
RunResult RunHiddenAndWait(const std::string &program, const std::vector<std::string> &arguments,
                           const StartOptions &options);

// Returns after seconds, processing window messages all the while.
void DelaySeconds(double seconds);

// Moves a window (from its showEvent) to the centre of its screen, not of the window that
// opened it.
void CentreOnScreen(QWidget &window);

} // namespace qvx
