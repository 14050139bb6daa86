// References that learn when their object goes. An object others refer to without owning it
// (a styler, a document source) derives from Observable; a holder keeps an ObservedPtr, which
// turns null, and may react, when the object is destroyed first. Never a dangling pointer.
#pragma once

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace qvx {

class Observable;

namespace detail {

class Watch {
public:
    Watch() = default;
    Watch(const Watch &) = delete;
    Watch &operator=(const Watch &) = delete;

protected:
    ~Watch();
    void watch(Observable *object);
    virtual void observedDestroyed() = 0;

private:
    friend class ::qvx::Observable;
    Observable *m_observed = nullptr;
};

} // namespace detail

class Observable {
public:
    Observable() = default;
    Observable(const Observable &) {} // a copy has watchers of its own
    Observable &operator=(const Observable &) { return *this; }
    virtual ~Observable()
    {
        while (!m_watches.empty()) {
            detail::Watch *watch = m_watches.back();
            m_watches.pop_back();
            watch->m_observed = nullptr;
            watch->observedDestroyed();
        }
    }

private:
    friend class detail::Watch;
    std::vector<detail::Watch *> m_watches;
};

namespace detail {

inline Watch::~Watch()
{
    watch(nullptr);
}

inline void Watch::watch(Observable *object)
{
    if (m_observed == object)
        return;
    if (m_observed) {
        auto &list = m_observed->m_watches;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
    m_observed = object;
    if (m_observed)
        m_observed->m_watches.push_back(this);
}

} // namespace detail

template <class T>
class ObservedPtr : private detail::Watch {
public:
    // onDestroyed runs after the pointer turned null because its object was destroyed.
    explicit ObservedPtr(std::function<void()> onDestroyed = {})
        : m_onDestroyed(std::move(onDestroyed))
    {
    }
    ~ObservedPtr() = default;

    void reset(T *object = nullptr)
    {
        m_object = object;
        watch(object);
    }
    T *get() const { return m_object; }
    T *operator->() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }

private:
    void observedDestroyed() override
    {
        m_object = nullptr;
        if (m_onDestroyed)
            m_onDestroyed();
    }

    T *m_object = nullptr;
    std::function<void()> m_onDestroyed;
};

} // namespace qvx
