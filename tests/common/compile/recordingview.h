// A compile view that records what the routine asked of it and plays the user's part in the
// waits through hooks.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "common/compile/compileview.h"

namespace qvx::test {

class RecordingView final : public CompileView {
public:
    // Everything but the message processing and the model, in order ("show", "timer 3", ...).
    std::vector<std::string> events;
    CompileWindowModel model; // as last shown
    int pumps = 0;
    bool pinnedLook = false;
    std::function<void()> onPump; // runs inside each processMessages

    void prepareRun() override { events.push_back("prepare"); }
    void showModel(const CompileWindowModel &shown) override { model = shown; }
    void setTitle(const std::string &text) override { events.push_back("title " + text); }
    void setProjectText(const std::string &text) override { events.push_back("project " + text); }
    void setCaption(const std::string &text) override { events.push_back("caption " + text); }
    void setPinned(bool pinned) override
    {
        pinnedLook = pinned;
        events.push_back(pinned ? "pinned" : "unpinned");
    }
    bool pinned() const override { return pinnedLook; }
    void showWindow() override { events.push_back("show"); }
    void hideWindow() override { events.push_back("hide"); }
    void startActivity() override { events.push_back("start"); }
    void endActivity() override { events.push_back("end"); }
    void showUsage() override { events.push_back("usage"); }
    void processMessages() override
    {
        ++pumps;
        if (onPump)
            onPump();
    }
    void clearPositionSaveFlag() override { events.push_back("clear save flag"); }
    void saveWindowPosition() override { events.push_back("save position"); }
    void holdForUser() override { events.push_back("hold"); }
    void holdModal() override { events.push_back("hold modal"); }
    void closeByTimer(int seconds) override { events.push_back("timer " + std::to_string(seconds)); }
    void delaySeconds(int seconds) override { events.push_back("delay " + std::to_string(seconds)); }
};

} // namespace qvx::test
