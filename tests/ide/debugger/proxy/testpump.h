// The host's message pump in the proxy tests: a plain function that runs queued test actions,
// one a call, so that driver calls re-entered from a pump run without Qt.
#pragma once

#include <deque>
#include <functional>

namespace qvx::test {

struct TestPump {
    // Actions still queued, and how many pump calls ran one.
    static std::deque<std::function<void()>> &queue();
    static int &actionsRun();
    static int &calls();
    static void clear();
    // The TMessagePump the proxy hands the driver.
    static void pump();
};

} // namespace qvx::test
