/*
 * Wraps dlopen, dlsym and dlclose in an owner whose m_handle is null whenever it holds no library.
 * Moving from an object or unloading it nulls the handle, so the destructor does not close it
 * again.
 */
#include "platform/dynlib.h"

#include <utility>

#include <dlfcn.h>

namespace qvx {

DynamicLibrary::~DynamicLibrary()
{
    unload();
}

DynamicLibrary::DynamicLibrary(DynamicLibrary &&other) noexcept
    : m_handle(std::exchange(other.m_handle, nullptr)), m_path(std::move(other.m_path))
{
}

DynamicLibrary &DynamicLibrary::operator=(DynamicLibrary &&other) noexcept
{
    // Without this check a self-move would unload the library and leave the object empty.
    if (this != &other) {
        unload();
        m_handle = std::exchange(other.m_handle, nullptr);
        m_path = std::move(other.m_path);
    }
    return *this;
}

Result<DynamicLibrary> DynamicLibrary::load(const std::string &path)
{
    // Local binding: two engines exporting the same names must not see each other's.
    void *handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        // Read once and kept, because dlerror clears its message when called.
        const char *reason = ::dlerror();
        return Error(reason ? reason : path + ": cannot be loaded");
    }
    return DynamicLibrary(handle, path);
}

void *DynamicLibrary::symbol(const std::string &name) const
{
    if (!m_handle)
        return nullptr;
    return ::dlsym(m_handle, name.c_str());
}

void DynamicLibrary::unload()
{
    if (m_handle)
        ::dlclose(std::exchange(m_handle, nullptr));
}

} // namespace qvx
