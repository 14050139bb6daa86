// Tells a library's unload function whether the process is exiting or the library is being
// unloaded (dlclose). At exit the other libraries it loaded may have ended already, their
// static objects gone, so nothing of theirs may be called; at an unload they are still there.
#pragma once

namespace qvx {

// Arms the watch; the library's load function calls it. Nothing when it is armed.
void WatchForProcessExit() noexcept;
// True once the process has begun to exit: its exit handlers have run.
bool ProcessIsExiting() noexcept;

} // namespace qvx
