/*
 * Holds the queue and both counters as function-local statics, one set for the whole test program,
 * so leftovers reach the next test unless cleared.
 */
#include "tests/ide/debugger/proxy/testpump.h"

namespace qvx::test {

std::deque<std::function<void()>> &TestPump::queue()
{
    static std::deque<std::function<void()>> actions;
    return actions;
}

int &TestPump::actionsRun()
{
    static int count = 0;
    return count;
}

int &TestPump::calls()
{
    static int count = 0;
    return count;
}

void TestPump::clear()
{
    queue().clear();
    actionsRun() = 0;
    calls() = 0;
}

void TestPump::pump()
{
    ++calls();
    if (queue().empty())
        return;
    // Taken off the queue before it runs, so an action that pumps again cannot start itself twice.
    const std::function<void()> action = std::move(queue().front());
    queue().pop_front();
    ++actionsRun();
    action();
}

} // namespace qvx::test
