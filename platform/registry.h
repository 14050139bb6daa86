// The registry store: the keys and values the product keeps where Windows keeps them in its
// registry (file associations, install locations, the places bar, dialog positions), all in one
// file of the user's.
//
// Keys lie under three roots (HKEY_CURRENT_USER, HKEY_CLASSES_ROOT, HKEY_LOCAL_MACHINE). A key
// path is a "\"-separated list of names compared without regard to ASCII case; a leading "\"
// (as in "\Software\QVX, Inc\ZDW") and empty names are ignored, and the empty path is the root.
// A key holds named values, each a string or a 32-bit integer; the value named "" is the key's
// default value. A key exists once created or written to, and so does every key above it.
//
// The file is QVX_REGISTRY when that is set, else $XDG_CONFIG_HOME/qvx/registry.ini
// (XDG_CONFIG_HOME being $HOME/.config when unset). It is made readable and writable by the user
// only (its folder too, when made here). Every write reaches the file before it returns; reads
// see what other objects and processes wrote.
//
// Format: an INI file (rules in initext.h), one section per key that was created or holds
// values, named by the root and the key path; one line per value:
//
//     [HKEY_CLASSES_ROOT\QVX.CSource\Shell\Open\Command]
//     @=sz:"/opt/qvx/zdw" "%251"
//     PerceivedType=sz:text
//     Count=dword:0000002A
//
// "@" names the default value. A string value is "sz:" and its text, an integer "dword:" and its
// 32 bits as eight hex digits.
// Escaping, so that every byte of key names, value names and string texts comes back as it went
// in: the bytes '%', 0x00-0x1F, 0x7F, '=', ';', '[', ']' and '@', and a blank at the start or
// the end of the text, are written as '%' and the byte's two hex digits (upper case);
// every other byte stands for itself. Reading turns each '%' with two hex digits (either case)
// back into its byte; any other '%' stands for itself.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qvx {

enum class RegistryRoot { CurrentUser, ClassesRoot, LocalMachine };

enum class RegistryDataType { Unknown, String, Integer };

class Registry {
public:
    // The store of this user: the file named above.
    Registry();
    explicit Registry(std::string fileName);

    static std::string DefaultFileName();
    const std::string &FileName() const { return m_fileName; }

    bool KeyExists(RegistryRoot root, std::string_view key) const;
    // Creates the key (and so every key above it); nothing when it exists.
    void CreateKey(RegistryRoot root, std::string_view key);
    // Deletes the key with its values and every key below it; nothing when it does not exist.
    // A root cannot be deleted (IoError).
    void DeleteKey(RegistryRoot root, std::string_view key);
    // The names of the key's direct subkeys, sorted without regard to case.
    std::vector<std::string> GetKeyNames(RegistryRoot root, std::string_view key) const;
    // The names of the key's values in the order they were first written ("" for the default).
    std::vector<std::string> GetValueNames(RegistryRoot root, std::string_view key) const;

    bool ValueExists(RegistryRoot root, std::string_view key, std::string_view name) const;
    // Unknown for a missing value or one this store cannot read.
    RegistryDataType GetDataType(RegistryRoot root, std::string_view key,
                                 std::string_view name) const;
    // The value, or the default when it is missing or of the other type.
    std::string ReadString(RegistryRoot root, std::string_view key, std::string_view name,
                           std::string_view defaultValue) const;
    std::int32_t ReadInteger(RegistryRoot root, std::string_view key, std::string_view name,
                             std::int32_t defaultValue) const;
    // Writes the value, creating the key; a write that fails throws IoError naming the file.
    void WriteString(RegistryRoot root, std::string_view key, std::string_view name,
                     std::string_view value);
    void WriteInteger(RegistryRoot root, std::string_view key, std::string_view name,
                      std::int32_t value);
    void DeleteValue(RegistryRoot root, std::string_view key, std::string_view name);

private:
    void prepareFile() const;

    std::string m_fileName;
};

// The escaping of the file format above, for its tests.
std::string escapeRegistryText(std::string_view text);
std::string unescapeRegistryText(std::string_view text);

} // namespace qvx
