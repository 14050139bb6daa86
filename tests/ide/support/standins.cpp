#include "tests/ide/support/standins.h"

#include <array>
#include <stdexcept>
#include <utility>

#include "ide/documents/core/memo/breakpointeditor.h"
#include "ide/documents/core/memo/editorfilememo.h"
#include "ide/documents/core/compare/filecomparedocument.h"
#include "ide/documents/documentclasses.h"
#include "ide/documents/editorfilesrc.h"

namespace qvx::test {

namespace {

// A class is a plain factory function, so each stand-in class gets a slot of its own.
constexpr std::size_t kSlots = 16;

std::array<std::string, kSlots> &slotNames()
{
    static std::array<std::string, kSlots> names;
    return names;
}

template <std::size_t Slot>
std::unique_ptr<TeditorfileBase> makeInSlot(TCompilerIdEvent getCompilerId)
{
    return std::make_unique<StandInDocument>(std::move(getCompilerId), slotNames()[Slot]);
}

// The pack expands to one entry per slot, makeInSlot<0> to makeInSlot<15>, with names filled in
// later.
template <std::size_t... Slots>
std::array<TEditorClass, kSlots> makeSlots(std::index_sequence<Slots...>)
{
    return {TEditorClass{"", makeInSlot<Slots>}...};
}

std::array<TEditorClass, kSlots> &slotClasses()
{
    static std::array<TEditorClass, kSlots> classes = makeSlots(std::make_index_sequence<kSlots>{});
    return classes;
}

} // namespace

// Slots fill from the front, so meeting an empty one proves the name is new, and it is claimed
// there. A seventeenth distinct name finds no slot and throws.
const TEditorClass *StandInClass(std::string_view className)
{
    for (std::size_t slot = 0; slot < kSlots; ++slot) {
        std::string &name = slotNames()[slot];
        if (name.empty()) {
            name = className;
            // Name points into the stored string, which is static and not changed again once set.
            slotClasses()[slot].Name = name.c_str();
        }
        if (name == className)
            return &slotClasses()[slot];
    }
    throw std::logic_error("more stand-in classes than slots");
}

void RegisterStandInDocumentClasses()
{
    ClearEditorHelpersForTesting();
    RegisterDocumentClasses(StandInClass);
}

// The first cast that succeeds decides, so a derived class has to be tested before its base. A
// null document fails them all and gives "?".
std::string ClassNameOf(const TeditorfileBase *document)
{
    if (const auto *standIn = dynamic_cast<const StandInDocument *>(document))
        return standIn->ClassName;
    if (dynamic_cast<const TeditorFileSrc *>(document))
        return "TeditorFileSrc";
    if (dynamic_cast<const TeditorFilememoFileCompare *>(document))
        return "TeditorFilememoFileCompare";
    if (dynamic_cast<const TBreakpointEditor *>(document))
        return "TBreakpointEditor";
    if (dynamic_cast<const TeditorFileMemoBinary *>(document))
        return "TeditorFileMemoBinary";
    if (dynamic_cast<const TEditorFileMemoText *>(document))
        return "TEditorFileMemoText";
    return "?";
}

} // namespace qvx::test
