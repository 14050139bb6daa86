// The process's compiler table and engine binding, one of each per process, over the library
// folder GetDllDir(). The IDE and qvxc call these; the loaded library is freed when the process
// ends.
#pragma once

#include <string>
#include <string_view>

#include "common/engine/compilertable.h"
#include "common/engine/enginebinding.h"

namespace qvx {

CompilerTable &compilerTable();
EngineBinding &engineBinding();

int CompilerIndexOf(std::string_view id);
void LoadCompilerDll(int index);
void FillCompilerTable();
// The engine library a compile with this compiler id loads.
std::string EngineLibraryPath(std::string_view id);

// qvxc's name for the same binding: index 0-5 of the same table.
inline void LoadEngineLibrary(int index)
{
    LoadCompilerDll(index);
}

} // namespace qvx
