// The bytes as the registry store's file: walks the keys each root holds and reads every value,
// then writes and deletes whose effect the reads must show.
#include <string>

#include "platform/ioerror.h"
#include "platform/registry.h"
#include "tests/fuzz/targets/fuzzfiles.h"
#include "tests/fuzz/targets/fuzztargets.h"

namespace qvx::fuzz {
namespace {

// The walk stops after this many keys: enough for every path the file's shape can take.
constexpr int kKeyBudget = 64;

void walk(const Registry &store, RegistryRoot root, const std::string &key, int &budget)
{
    if (--budget < 0)
        return;
    for (const std::string &name : store.GetValueNames(root, key)) {
        store.GetDataType(root, key, name);
        store.ReadString(root, key, name, "");
        store.ReadInteger(root, key, name, 0);
    }
    for (const std::string &sub : store.GetKeyNames(root, key)) {
        if (budget <= 0)
            return;
        walk(store, root, key.empty() ? sub : key + "\\" + sub, budget);
    }
}

} // namespace

int fuzzRegistry(const std::uint8_t *data, std::size_t size)
{
    Registry store(scratchFile("registry.ini", data, size));
    for (RegistryRoot root :
         {RegistryRoot::CurrentUser, RegistryRoot::ClassesRoot, RegistryRoot::LocalMachine}) {
        int budget = kKeyBudget;
        walk(store, root, "", budget);
    }
    try {
        const auto keys = store.GetKeyNames(RegistryRoot::ClassesRoot, "");
        const std::string key = keys.empty() ? std::string("Fuzz") : keys.front() + "\\Fuzz";
        store.WriteString(RegistryRoot::ClassesRoot, key, "", "open \"%1\"");
        if (store.ReadString(RegistryRoot::ClassesRoot, key, "", "") != "open \"%1\"")
            oracleFailed("a written string does not read back");
        store.WriteInteger(RegistryRoot::CurrentUser, "Software\\Fuzz", "Count", 42);
        if (store.ReadInteger(RegistryRoot::CurrentUser, "Software\\Fuzz", "Count", 0) != 42)
            oracleFailed("a written integer does not read back");
        store.DeleteKey(RegistryRoot::ClassesRoot, key);
        if (store.KeyExists(RegistryRoot::ClassesRoot, key))
            oracleFailed("a deleted key still exists");
    } catch (const IoError &) {
        // the file cannot take the write
    }
    return 0;
}

} // namespace qvx::fuzz
