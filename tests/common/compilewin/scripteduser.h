// Plays the user at the compile window in the offscreen tests: at every turn of the event
// loop it looks at the window and, once a step's condition holds, does that step's action
// (a click, a key). Observers see every turn.
#pragma once

#include <deque>
#include <functional>
#include <utility>
#include <vector>

#include <QTimer>

namespace qvx::test {

class ScriptedUser {
public:
    ScriptedUser()
    {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { turn(); });
        m_timer.start();
    }

    void when(std::function<bool()> condition, std::function<void()> action)
    {
        m_steps.push_back({std::move(condition), std::move(action)});
    }
    void observe(std::function<void()> observer) { m_observers.push_back(std::move(observer)); }
    bool done() const { return m_steps.empty(); }

private:
    struct Step {
        std::function<bool()> condition;
        std::function<void()> action;
    };
    void turn()
    {
        for (const auto &observer : m_observers)
            observer();
        if (m_steps.empty() || !m_steps.front().condition())
            return;
        const Step step = std::move(m_steps.front());
        m_steps.pop_front();
        step.action();
    }

    QTimer m_timer;
    std::deque<Step> m_steps;
    std::vector<std::function<void()>> m_observers;
};

} // namespace qvx::test
