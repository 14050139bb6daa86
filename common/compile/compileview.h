// All the compile routine asks of the window that shows a compile: labels to set, the window
// to show and hide, window messages to process, and the waits. The Qt window implements it; a
// test records the calls. The window decides nothing about a compile.
#pragma once

#include <string>

#include "common/compile/compilewindowmodel.h"

namespace qvx {

class CompileView {
public:
    virtual ~CompileView() = default;

    // Activity indicator, its frame, the line-count label and the Cancel panel shown; the RAM
    // and ROM labels and bars hidden.
    virtual void prepareRun() = 0;
    // Status lines, line-count label and the RAM and ROM bar positions as the model has them.
    virtual void showModel(const CompileWindowModel &model) = 0;
    virtual void setTitle(const std::string &text) = 0;
    // The file to compile; the window shortens it to its project label's width.
    virtual void setProjectText(const std::string &text) = 0;
    virtual void setCaption(const std::string &text) = 0;
    virtual void setPinned(bool pinned) = 0;
    virtual bool pinned() const = 0;
    virtual void showWindow() = 0;
    virtual void hideWindow() = 0;
    virtual void startActivity() = 0;
    // Stops the activity indicator and hides it, its frame, the line-count label and the
    // Cancel panel.
    virtual void endActivity() = 0;
    // The RAM and ROM labels and bars, shown after a good compile.
    virtual void showUsage() = 0;
    virtual void processMessages() = 0;
    virtual void clearPositionSaveFlag() = 0;
    // SaveCompileWindowPos.
    virtual void saveWindowPosition() = 0;

    // The waits; each returns when its wait has ended.
    // Until the user reacts to the window (a key, a click, the pin, the close button).
    virtual void holdForUser() = 0;
    // The hidden window shown modally until the user closes it.
    virtual void holdModal() = 0;
    // Until the window's timer, set to seconds, has run out (or the user reacted first).
    virtual void closeByTimer(int seconds) = 0;
    // Seconds that pass with window messages processed.
    virtual void delaySeconds(int seconds) = 0;
};

} // namespace qvx
