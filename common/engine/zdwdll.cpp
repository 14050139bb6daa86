/*
 * Builds the compiler table and the binding on first use and forwards each call to them, handing
 * the binding the current library folder before it loads, fills or names a library.
 */
#include "common/engine/zdwdll.h"

#include "common/zk_dirs.h"

namespace qvx {

CompilerTable &compilerTable()
{
    static CompilerTable table = makeCompilerTable();
    return table;
}

EngineBinding &engineBinding()
{
    // The binding gets the same table that CompilerIndexOf searches, so an index found there fits
    // LoadCompilerDll.
    static EngineBinding binding(compilerTable(), GetDllDir());
    return binding;
}

int CompilerIndexOf(std::string_view id)
{
    return CompilerIndexOf(compilerTable(), id);
}

void LoadCompilerDll(int index)
{
    EngineBinding &binding = engineBinding();
    binding.setDllDir(GetDllDir()); // cached; follows a test's install folder
    binding.LoadCompilerDll(index);
}

void FillCompilerTable()
{
    EngineBinding &binding = engineBinding();
    binding.setDllDir(GetDllDir());
    binding.FillCompilerTable();
}

std::string EngineLibraryPath(std::string_view id)
{
    EngineBinding &binding = engineBinding();
    binding.setDllDir(GetDllDir());
    return binding.libraryPath(CompilerIndexOf(id));
}

} // namespace qvx
