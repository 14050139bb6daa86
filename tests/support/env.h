// ScopedEnv: sets (or, with nullptr, unsets) an environment variable for one scope.
#pragma once

#include <cstdlib>
#include <string>

namespace qvx::test {

// Saves the variable's old value on construction and puts it back on destruction, or unsets the
// variable if it did not exist. An empty old value counts as existing. Nested scopes must end in
// reverse order.
class ScopedEnv {
public:
    ScopedEnv(const char *name, const char *value) : m_name(name)
    {
        // Copied before setenv, which may invalidate this pointer.
        const char *old = std::getenv(name);
        m_had = old != nullptr;
        if (old)
            m_old = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv()
    {
        if (m_had)
            ::setenv(m_name.c_str(), m_old.c_str(), 1);
        else
            ::unsetenv(m_name.c_str());
    }
    ScopedEnv(const ScopedEnv &) = delete;
    ScopedEnv &operator=(const ScopedEnv &) = delete;

private:
    std::string m_name;
    std::string m_old;
    bool m_had = false;
};

} // namespace qvx::test
