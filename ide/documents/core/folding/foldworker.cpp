#include "ide/documents/core/folding/foldworker.h"

#include <chrono>

#include <pthread.h>
#include <sched.h>

namespace qvx {

namespace {

constexpr auto kPollStep = std::chrono::milliseconds(50);

// The idle class where the platform has one; a refusal leaves the thread as it is.
void setLowestPriority(pthread_t thread)
{
    sched_param param{};
    param.sched_priority = 0;
#ifdef SCHED_IDLE
    pthread_setschedparam(thread, SCHED_IDLE, &param);
#else
    pthread_setschedparam(thread, SCHED_OTHER, &param);
#endif
}

// Back to normal before the join, so that a busy machine does not keep the stop waiting.
void setNormalPriority(pthread_t thread)
{
    sched_param param{};
    param.sched_priority = 0;
    pthread_setschedparam(thread, SCHED_OTHER, &param);
}

} // namespace

TupdateCFThread::TupdateCFThread() : m_thread([this] { run(); })
{
    setLowestPriority(m_thread.native_handle());
}

TupdateCFThread::~TupdateCFThread()
{
    {
        std::lock_guard lock(m_mutex);
        m_terminate = true;
        m_stop = true;
        if (GetState() == Computing)
            m_state = StopRequested;
    }
    m_wake.notify_all();
    setNormalPriority(m_thread.native_handle());
    m_thread.join();
}

void TupdateCFThread::setState(State state)
{
    m_state = state;
}

void TupdateCFThread::RequestStop()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
        setState(StopRequested);
    }
    m_wake.notify_all();
}

void TupdateCFThread::Compute(std::vector<std::string> lines)
{
    {
        std::lock_guard lock(m_mutex);
        m_handedOver = std::move(lines);
        setState(ComputeRequested);
    }
    m_wake.notify_all();
}

void TupdateCFThread::ComputeAgain()
{
    {
        std::lock_guard lock(m_mutex);
        setState(ComputeRequested);
    }
    m_wake.notify_all();
}

std::optional<std::vector<FoldRange>> TupdateCFThread::PublishedFolds() const
{
    std::lock_guard lock(m_mutex);
    return m_published;
}

// The old text goes outside the lock: freeing a large one takes a while.
bool TupdateCFThread::beginComputing()
{
    std::optional<std::vector<std::string>> text;
    {
        std::lock_guard lock(m_mutex);
        if (m_terminate || GetState() != ComputeRequested)
            return false;
        setState(Computing);
        m_stop = false;
        text.swap(m_handedOver);
    }
    if (text)
        m_lines.swap(*text);
    return true;
}

// A stop or a new request that came while computing wins: the result is dropped.
void TupdateCFThread::publish(std::vector<FoldRange> folds)
{
    std::lock_guard lock(m_mutex);
    if (GetState() != Computing)
        return;
    m_published = std::move(folds);
    setState(ResultReady);
}

void TupdateCFThread::run()
{
    for (;;) {
        if (beginComputing()) {
            if (auto folds = ComputeFolds(m_lines, m_stop))
                publish(std::move(*folds));
        }
        std::unique_lock lock(m_mutex);
        if (m_terminate)
            return;
        if (GetState() == StopRequested)
            setState(Stopped);
        const auto wanted = [this] {
            const State state = GetState();
            return m_terminate || state == ComputeRequested || state == StopRequested;
        };
        while (!wanted())
            m_wake.wait_for(lock, kPollStep);
    }
}

} // namespace qvx
