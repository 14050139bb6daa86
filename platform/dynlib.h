// Dynamic libraries loaded by path whatever their file name ("ZKE.dll" is an ELF object) and
// bound by symbol name. DynamicLibrary owns one loaded library and unloads it when it goes.
#pragma once

#include <string>

#include "platform/result.h"

namespace qvx {

class DynamicLibrary {
public:
    DynamicLibrary() = default;
    ~DynamicLibrary();
    DynamicLibrary(DynamicLibrary &&other) noexcept;
    DynamicLibrary &operator=(DynamicLibrary &&other) noexcept;
    DynamicLibrary(const DynamicLibrary &) = delete;
    DynamicLibrary &operator=(const DynamicLibrary &) = delete;

    // Loads the library at path with every symbol bound now; the error is the loader's text.
    // A name without '/' is searched for the way the system loader searches ("libftd2xx.so").
    static Result<DynamicLibrary> load(const std::string &path);

    bool loaded() const { return m_handle != nullptr; }
    const std::string &path() const { return m_path; }

    // The address of the named symbol, or nullptr when the library lacks it or is not loaded.
    void *symbol(const std::string &name) const;
    // The named function as a pointer of type Function (a function pointer type), or nullptr.
    template <class Function>
    Function function(const std::string &name) const
    {
        return reinterpret_cast<Function>(symbol(name));
    }

    // Unloads the library (nothing when none is loaded); its symbols must not be used after.
    void unload();

private:
    DynamicLibrary(void *handle, std::string path) : m_handle(handle), m_path(std::move(path)) {}

    void *m_handle = nullptr;
    std::string m_path;
};

} // namespace qvx
