// The worker thread of a folding document: it computes the folds of its own copy of the text
// at the lowest priority while the GUI thread goes on. The text, the stop request and the
// published result pass through a slot guarded by a mutex; the state is atomic, so either
// side may read it at any time; no thread is ever suspended.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ide/documents/core/folding/foldcompute.h"

namespace qvx {

class TupdateCFThread {
public:
    enum State : std::uint8_t {
        ComputeRequested = 0,
        Computing = 1,
        ResultReady = 2, // also the state before the first computation
        StopRequested = 3,
        Stopped = 4,
    };

    // The thread starts at once, at the lowest priority the platform grants.
    TupdateCFThread();
    // Stops a computation within one line's work and joins the thread.
    ~TupdateCFThread();
    TupdateCFThread(const TupdateCFThread &) = delete;
    TupdateCFThread &operator=(const TupdateCFThread &) = delete;

    State GetState() const { return static_cast<State>(m_state.load()); }
    // Asks a running computation to end without publishing; the worker then reports Stopped.
    void RequestStop();
    // Hands the text over and asks for a computation on it.
    void Compute(std::vector<std::string> lines);
    // Asks for a computation on the text the worker already holds.
    void ComputeAgain();
    // The folds of the last computation that ran to its end; none before the first.
    std::optional<std::vector<FoldRange>> PublishedFolds() const;

private:
    void run();
    // Takes the requested computation, if one is still requested, with its text.
    bool beginComputing();
    void publish(std::vector<FoldRange> folds);
    void setState(State state);

    std::atomic<std::uint8_t> m_state{ResultReady};
    std::atomic<bool> m_stop{false}; // what ComputeFolds reads between lines

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_terminate = false;
    std::optional<std::vector<std::string>> m_handedOver;
    std::optional<std::vector<FoldRange>> m_published;
    std::vector<std::string> m_lines; // the worker's own; only its thread touches it

    std::thread m_thread; // last: it starts once the rest exists
};

} // namespace qvx
