/*
 * Turns the extension table into dialog rows and carries a row's chosen item back into the
 * registry. BuildFileAssocRow reads the current and the saved association and fixes the item
 * indexes; ApplyDecision compares a choice with those indexes, and ApplyChoice writes the outcome
 * through AssociateExtension or RestoreOldAssociation. A row is a snapshot: after a write it must
 * be built again, or its InitialChoice no longer tells what the store holds. The ProgIDs that the
 * extensions point at are written separately, by RegisterFileTypes.
 */
#include "common/fileassoc/fileassoc.h"

#include "common/zk_dirs.h"
#include "platform/textkit.h"

namespace qvx {

namespace {

constexpr RegistryRoot kClasses = RegistryRoot::ClassesRoot;
// The user's own Explorer choice per extension; it would override the association.
constexpr std::string_view kFileExts = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\";
constexpr std::string_view kItemPad = "   ";

bool isExtensionByte(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z');
}

// Ours, and so never a user's association to keep or offer.
bool isOurProgId(std::string_view value)
{
    return startsWithIgnoringCase(value, "QVX.");
}

// An association to a "QVX.ZDW..." ProgID counts as none.
std::string currentAssociation(const Registry &registry, std::string_view extension)
{
    std::string current = ReadAssociation(registry, extension);
    // An emptied value makes BuildFileAssocRow select "none" and look for the saved association
    // instead.
    if (startsWithIgnoringCase(current, "QVX.ZDW"))
        current.clear();
    return current;
}

std::string fileNamePart(std::string_view path)
{
    // Both separators count, so a Windows path from the store and a Linux path each give their
    // last part.
    const std::size_t slash = path.find_last_of("/\\");
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

} // namespace

std::vector<ExtensionEntry> ParseExtensionTable(std::string_view table)
{
    std::vector<ExtensionEntry> entries;
    for (const char c : table) {
        if (!isExtensionByte(c)) {
            // Any other byte opens a new entry: ".PJT:LST" gives PJT with marker '.', a source,
            // then LST with marker ':', which is neither a source nor offered to the debugger.
            entries.push_back({.Marker = c,
                               .Extension = {},
                               .IsSource = c == '.',
                               .OffersDebugger = c == ';' || c == '/'});
        } else if (!entries.empty()) {
            // Extension bytes before the first marker have no entry to join and are dropped.
            entries.back().Extension += c;
        }
    }
    return entries;
}

const std::vector<ExtensionEntry> &ExtensionTable()
{
    static const std::vector<ExtensionEntry> table = ParseExtensionTable(kExtensionTable);
    return table;
}

std::string EnsureExtensionDot(std::string_view name)
{
    if (name.starts_with('.'))
        return std::string(name);
    // A file name is cut at its first dot, not its last: "a.tar.gz" gives ".tar.gz". An empty name
    // gives a lone ".".
    const std::size_t dot = name.find('.');
    if (dot == std::string_view::npos)
        return "." + std::string(name);
    return std::string(name.substr(dot));
}

std::string StripExtensionDot(std::string_view extension)
{
    if (extension.starts_with('.'))
        extension.remove_prefix(1);
    return std::string(extension);
}

std::string CommandProgram(std::string_view commandLine)
{
    if (commandLine.size() < 2)
        return {};
    if (commandLine.front() == '"') {
        const std::string_view rest = commandLine.substr(1);
        // Without a closing quote find gives npos, and substr then takes the whole rest.
        return std::string(rest.substr(0, rest.find('"')));
    }
    return std::string(commandLine.substr(0, commandLine.find(' ')));
}

std::string OpenCommand(std::string_view program)
{
    // The quotes let CommandProgram read a program path with blanks back whole, and keep a file
    // name with blanks one argument.
    return "\"" + std::string(program) + "\" \"%1\"";
}

std::string IdeProgram()
{
    return GetIdeDir() + "zdw";
}

std::string ObjectFileProgram()
{
    return GetUtilsDir() + "zuza.exe";
}

void WriteProgId(Registry &registry, std::string_view progId, std::string_view description,
                 std::string_view iconFile, int iconIndex, std::string_view command,
                 bool perceivedText)
{
    const std::string key(progId);
    // An empty value name stands for the key's default value, here and in the calls below.
    registry.WriteString(kClasses, key, "", description);
    if (perceivedText)
        registry.WriteString(kClasses, key, "PerceivedType", "text");
    registry.WriteString(kClasses, key + "\\DefaultIcon", "",
                         std::string(iconFile) + "," + std::to_string(iconIndex));
    registry.WriteString(kClasses, key + "\\Shell\\Open\\Command", "", command);
    // The shell would be told that associations changed; nothing here listens.
}

void RegisterFileTypes(Registry &registry)
{
    const std::string ide = IdeProgram();
    const std::string viewer = ObjectFileProgram();
    WriteProgId(registry, kSourceProgId, "C Source File", ide, 0, OpenCommand(ide), true);
    WriteProgId(registry, kOutputProgId, "C Output File", ide, 0, OpenCommand(ide), true);
    WriteProgId(registry, kObjectProgId, "C Object File", viewer, 0, OpenCommand(viewer), false);
}

void AssociateExtension(Registry &registry, std::string_view extension, std::string_view progId)
{
    const std::string dotted = EnsureExtensionDot(extension);
    registry.CreateKey(kClasses, dotted);
    // Must be read before the default value is overwritten below, or the user's association is
    // lost.
    const std::string old = registry.ReadString(kClasses, dotted, "", "");
    // Our own ProgID is no former association: keeping it would lose the user's.
    if (!old.empty() && old != progId && !isOurProgId(old))
        registry.WriteString(kClasses, dotted, kOldAssociation, old);
    // With an empty progId the default value becomes "", which reads back as no association; the
    // saved one stays for a later restore.
    registry.WriteString(kClasses, dotted, "", progId);
    const std::string userChoice = std::string(kFileExts) + dotted;
    if (registry.KeyExists(RegistryRoot::CurrentUser, userChoice))
        registry.WriteString(RegistryRoot::CurrentUser, userChoice, "Application", "");
}

void RestoreOldAssociation(Registry &registry, std::string_view extension)
{
    const std::string dotted = EnsureExtensionDot(extension);
    if (!registry.KeyExists(kClasses, dotted))
        return;
    // Both values are read before either is written, because a foreign current value swaps places
    // with the saved one: current "Foo.Doc" and saved "Bar.Doc" end as default "Bar.Doc" and saved
    // "Foo.Doc".
    const std::string current = registry.ReadString(kClasses, dotted, "", "");
    const std::string old = registry.ReadString(kClasses, dotted, kOldAssociation, "");
    if (!current.empty() && current.find("QVX.") == std::string::npos)
        registry.WriteString(kClasses, dotted, kOldAssociation, current);
    // With nothing saved, old is "" and the extension ends without an association.
    registry.WriteString(kClasses, dotted, "", old);
}

std::string ReadAssociation(const Registry &registry, std::string_view extension)
{
    return registry.ReadString(kClasses, EnsureExtensionDot(extension), "", "");
}

std::string ReadOldAssociationName(const Registry &registry, std::string_view extension)
{
    // A saved ProgID such as "Foo.Doc" has no blank or slash and passes through unchanged; a saved
    // command line shrinks to its program's file name.
    const std::string old =
        registry.ReadString(kClasses, EnsureExtensionDot(extension), kOldAssociation, "");
    return fileNamePart(CommandProgram(old));
}

TFileAssocRow BuildFileAssocRow(const Registry &registry, const ExtensionEntry &entry)
{
    TFileAssocRow row;
    row.IsSource = entry.IsSource;
    row.Extension = entry.Extension;
    row.Items.push_back("ZDW   ");
    if (entry.OffersDebugger) {
        // Each index is the list's size just before the push, so it names the item added next.
        // With a debugger and an old name the items are 0 ZDW, 1 ICD, 2 old, 3 none; with neither,
        // none is 1.
        row.DebuggerItem = static_cast<int>(row.Items.size());
        row.Items.push_back("ICD   ");
    }
    const std::string current = currentAssociation(registry, entry.Extension);
    std::string oldName;
    // A foreign program that opens the extension now goes before a saved one, as it is the one
    // AssociateExtension would save.
    if (!current.empty() && !isOurProgId(current))
        oldName = current;
    else
        oldName = ReadOldAssociationName(registry, entry.Extension);
    if (!oldName.empty()) {
        row.OldItem = static_cast<int>(row.Items.size());
        row.Items.push_back(oldName + std::string(kItemPad));
    }
    row.NoneItem = static_cast<int>(row.Items.size());
    row.Items.push_back("none");

    int selected = row.NoneItem;
    // A foreign current value got an OldItem above, so the last branch cannot select -1.
    if (!current.empty()) {
        // On a row without a debugger item our object ProgID falls through to the IDE's item 0.
        if (startsWithIgnoringCase(current, "QVX.OFILE") && row.DebuggerItem >= 0)
            selected = row.DebuggerItem;
        else if (isOurProgId(current))
            selected = 0;
        else
            selected = row.OldItem;
    }
    row.InitialChoice = selected;
    return row;
}

AssocAction ApplyDecision(const TFileAssocRow &row, int choice)
{
    // A negative choice must leave here: a missing debugger or old item has index -1 too and would
    // match it below.
    if (choice < 0 || choice == row.InitialChoice)
        return AssocAction::Nothing;
    if (choice == row.DebuggerItem)
        return AssocAction::Debugger;
    if (choice == row.OldItem)
        return AssocAction::RestoreOld;
    if (choice == row.NoneItem)
        return AssocAction::Remove;
    return AssocAction::Ide;
}

void ApplyChoice(Registry &registry, const TFileAssocRow &row, int choice)
{
    switch (ApplyDecision(row, choice)) {
    case AssocAction::Nothing:
        return;
    case AssocAction::Debugger:
        AssociateExtension(registry, row.Extension, kObjectProgId);
        return;
    case AssocAction::RestoreOld:
        RestoreOldAssociation(registry, row.Extension);
        return;
    case AssocAction::Remove:
        // Removing also goes through AssociateExtension, so a foreign association is saved before
        // it is cleared.
        AssociateExtension(registry, row.Extension, "");
        return;
    case AssocAction::Ide:
        AssociateExtension(registry, row.Extension, row.IsSource ? kSourceProgId : kOutputProgId);
        return;
    }
}

} // namespace qvx
