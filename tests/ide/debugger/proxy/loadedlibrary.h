// A test's own handle on a library the proxy under test holds: dlopen with RTLD_NOLOAD, so it
// never loads anything itself and shows whether the proxy still holds the library.
#pragma once

#include <string>

#include <dlfcn.h>

namespace qvx::test {

class LoadedLibrary {
public:
    explicit LoadedLibrary(const std::string &path)
        : m_handle(::dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD))
    {
    }
    ~LoadedLibrary()
    {
        if (m_handle)
            ::dlclose(m_handle);
    }
    LoadedLibrary(const LoadedLibrary &) = delete;
    LoadedLibrary &operator=(const LoadedLibrary &) = delete;

    static bool isLoaded(const std::string &path) { return LoadedLibrary(path).loaded(); }
    bool loaded() const { return m_handle != nullptr; }
    template <class Function>
    Function function(const char *name) const
    {
        return m_handle ? reinterpret_cast<Function>(::dlsym(m_handle, name)) : nullptr;
    }

private:
    void *m_handle;
};

} // namespace qvx::test
