/*
 * Loads one engine library at a time, binds its three functions and records the outcome in the
 * caller's compiler table. A load frees the previous engine, checks that the file exists, opens
 * it, binds the functions and then asks for the version. A failure on the way leaves no engine
 * loaded and puts a code and message in the entry. The table is held by reference, so it must
 * outlive the binding.
 */
#include "common/engine/enginebinding.h"

#include <cstring>

#include "platform/files.h"

namespace qvx {

EngineBinding::EngineBinding(CompilerTable &table, std::string dllDir)
    : m_table(table), m_dllDir(std::move(dllDir))
{
}

std::string EngineBinding::libraryPath(int index) const
{
    return m_dllDir + m_table[index].Id + ".dll";
}

void EngineBinding::LoadCompilerDll(int index)
{
    // This guard covers only loading; libraryPath indexes the table unchecked.
    if (index < 0 || index >= kCompilerTableSize)
        return;
    tsoftware_information &entry = m_table[index];
    if (index == m_loadedIndex && m_library.loaded()) {
        bindAndReadVersion(entry);
        return;
    }
    // Runs before the file checks, so a failed request also drops the engine that was loaded
    // before.
    unload();
    const std::string path = libraryPath(index);
    // An entry without an Id has no engine; "<dll>/.dll" is not probed.
    if (entry.Id.empty() || !fileExists(path)) {
        markNotUsable(entry, kEngineFileMissing, entry.Id + ".dll not found");
        return;
    }
    auto library = DynamicLibrary::load(path);
    if (!library) {
        markNotUsable(entry, kEngineNotLoaded, "Can not open " + path);
        return;
    }
    m_library = std::move(*library);
    // Set before binding; if a function is missing, bindAndReadVersion resets it through unload().
    m_loadedIndex = index;
    bindAndReadVersion(entry);
}

void EngineBinding::FillCompilerTable()
{
    const CompilerTable fresh = makeCompilerTable();
    for (int index = 0; index < kCompilerCount; ++index) {
        m_table[index].Id = fresh[index].Id;
        m_table[index].Description = fresh[index].Description;
        m_table[index].Listed = 1;
        LoadCompilerDll(index);
    }
}

void EngineBinding::bindAndReadVersion(tsoftware_information &entry)
{
    // A file with an engine's name but without the engine's entry points is no engine: it is
    // never called.
    if (!bind()) {
        // Copied first because the message still needs the path after the library is released.
        const std::string path = m_library.path();
        unload();
        markNotUsable(entry, kEngineNotLoaded, "Can not open " + path);
        return;
    }
    readVersion(entry);
}

// Looks up all three names before judging. After a failure some pointers may be set, and the
// caller's unload() clears them.
bool EngineBinding::bind()
{
    m_getDllVersion = m_library.function<GET_DLL_VERSION_PROC>("GET_DLL_VERSION");
    m_compile = m_library.function<COMPILE_PROC>("COMPILE");
    m_getVersion32 = m_library.function<GET_VERSION32_PROC>("GET_VERSION32");
    return m_getDllVersion && m_compile && m_getVersion32;
}

void EngineBinding::readVersion(tsoftware_information &entry)
{
    char buffer[ENGINE_VERSION_SIZE];
    // Zeroing keeps the text terminated if the engine writes only a few characters. The mark must
    // be in place before the call.
    std::memset(buffer, 0, sizeof buffer);
    buffer[1] = ENGINE_VERSION_MARK;
    m_getVersion32(buffer);
    const EngineVersion version = splitVersionText(readVersionBuffer(buffer), m_library.path());
    entry.Version = version.version;
    entry.Date = version.date;
    entry.Status = kEngineUsable;
    // A message of an earlier failed load no longer applies.
    entry.Code = 0;
    entry.Message.clear();
}

// Version and Date keep their earlier values.
void EngineBinding::markNotUsable(tsoftware_information &entry, std::uint8_t code,
                                  std::string message)
{
    entry.Status = kEngineNotUsable;
    entry.Code = code;
    entry.Message = std::move(message);
}

void EngineBinding::sendCancelRequest() const
{
    // The pointer is null whenever no engine is bound, so a cancel request is then ignored.
    if (m_getDllVersion)
        m_getDllVersion(0, 0);
}

void EngineBinding::unload()
{
    // The pointers lead into the library, so they are cleared before it is freed.
    m_getDllVersion = nullptr;
    m_compile = nullptr;
    m_getVersion32 = nullptr;
    m_library.unload();
    m_loadedIndex = kNoEngineIndex;
}

} // namespace qvx
