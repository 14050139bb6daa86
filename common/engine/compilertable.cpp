/*
 * Builds the initial compiler table from fixed pairs, finds entries by id and shortens
 * descriptions for the selector.
 */
#include "common/engine/compilertable.h"

#include "platform/textkit.h"

namespace qvx {
namespace {

struct Compiler {
    const char *id;
    const char *description;
};

// The position here becomes the table index, so reordering renumbers the compilers.
const Compiler kCompilers[kCompilerCount] = {
    {"ZKA", "Microchip 12 bit compiler"}, {"ZKE", "Microchip 14 bit compiler"},
    {"ZKI", "Microchip 16 bit compiler"}, {"ZKY", "Maxim UC compiler"},
    {"ZKR", "Scenix SX compiler"},        {"ZKO", "Microchip 24 bit compiler"},
};

} // namespace

CompilerTable makeCompilerTable()
{
    CompilerTable table;
    for (int index = 0; index < kCompilerCount; ++index) {
        table[index].Id = kCompilers[index].id;
        table[index].Description = kCompilers[index].description;
    }
    return table;
}

int CompilerIndexOf(const CompilerTable &table, std::string_view id)
{
    // Searches the unused entries too, so in a fresh table an empty id finds entry 6. The
    // not-found result, 25, is itself a valid index, so callers must compare against it.
    for (int index = 0; index < kCompilerTableSize; ++index) {
        if (equalsIgnoringCase(table[index].Id, id))
            return index;
    }
    return kUnknownCompiler;
}

std::string CompilerSelectorText(const tsoftware_information &entry)
{
    std::string_view description = entry.Description;
    constexpr std::string_view kMaker = "Microchip ";
    constexpr std::string_view kCompiler = " compiler";
    // Trims only a view; the entry keeps its full text. "Maxim UC compiler" yields "ZKY Maxim UC".
    if (description.ends_with(kCompiler))
        description.remove_suffix(kCompiler.size());
    if (description.starts_with(kMaker))
        description.remove_prefix(kMaker.size());
    return entry.Id + " " + std::string(description);
}

} // namespace qvx
