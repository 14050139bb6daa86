// Code-insight data: the compiler's extended symbol file (".esym") of the current project in
// memory. It answers the editor's completion lists (the visible symbols at a position, or the
// members of a chain such as a.b or p->q) and the hover hints, and tells registered parties when
// a new file was loaded.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ide/documents/core/esym/esymparse.h"
#include "platform/result.h"

namespace qvx {

// The kind letter of an entry (V, F, T, D, C).
enum class TesymKind : std::uint8_t { Variable = 0, Function = 1, Type = 2, Define = 3, C = 4 };

// The scope letter of an entry (B, G, L, P, N); kind-C entries keep G and L as CG and CL.
enum class TesymScope : std::uint8_t { B = 0, G = 1, L = 2, P = 3, CG = 4, CL = 5, N = 6 };

inline constexpr std::int32_t kEsymScopeB = 2147483644;      // FileNo, Line, EndLine of scope B
inline constexpr std::int32_t kEsymEndUnknown = 2147483645;  // function whose end is not known yet
inline constexpr std::int32_t kEsymEndLocal = 2147483646;    // EndLine of a local variable
inline constexpr std::int32_t kEsymEndGlobal = 2147483647;   // EndLine of a global variable
inline constexpr std::int32_t kEsymNoParent = -2147483647 - 1;

// One line of the file.
struct TlineData {
    TesymKind Kind = TesymKind::Variable;
    TesymScope Scope = TesymScope::B;
    std::string Name;
    std::string Text1; // variable: type; function: prototype; type: member list; define: value
    std::string Text2;
    std::int32_t Number = 0; // kind C only
    std::string Text3;       // kind C only
    std::int32_t FileNo = 0;
    std::int32_t Line = 0;
    std::int32_t EndLine = 0;
    std::int32_t Parent = kEsymNoParent; // local variables: index in Functions (-1: none)
    std::vector<TesymMember> Members;
};

// One item of a completion list: the text the editor shows and its image index (0: none).
struct CompletionItem {
    std::string Text;
    int ImageIndex = 0;
    bool operator==(const CompletionItem &) const = default;
};

// A text position as the editor gives it.
struct TesymPosition {
    int Column = 0;
    int Line = 0;
};

class TesymFileData {
public:
    // Called with (data, the object, flag) after a load. A plain function, so that a second
    // registration of the same code can be told apart; data carries whatever it needs.
    using ChangeCallback = void (*)(std::intptr_t data, TesymFileData &sender, int flag);

    TesymFileData() = default;
    TesymFileData(const TesymFileData &) = delete;
    TesymFileData &operator=(const TesymFileData &) = delete;

    void Clear();
    // Replaces the data by the file's. A missing file leaves the data empty and tells no one; a
    // file that exists but cannot be read does the same and returns the reason.
    Result<void> LoadSymbolFile(const std::string &fileName);

    // Replaces list's items by the members of the chain in text, or by the symbols visible at
    // (fileNo, line) when text holds no chain.
    void GetCompletionList(std::vector<CompletionItem> &list, std::string_view text, int fileNo,
                           int column, int line) const;
    // The hint for a word or a chain at a position; false (and an empty hint) when there is none.
    bool GetSymbolHint(std::string_view word, int reserved, int fileNo, std::string &hint,
                       TesymPosition position) const;

    // Registering adds the callback unless one with the same owner or the same code is
    // registered; unregistering removes the first with the same owner or the same code.
    void RegisterChangeCallback(const void *owner, bool doRegister, ChangeCallback callback,
                                std::intptr_t data);
    void NotifyChanged(int flag);

    bool CaseSensitive() const { return false; }
    const std::string &FileName() const { return m_fileName; }
    const std::deque<TlineData> &All() const { return m_all; }
    const std::vector<const TlineData *> &Variables() const { return m_variables; }
    const std::vector<const TlineData *> &Functions() const { return m_functions; }
    const std::vector<const TlineData *> &Types() const { return m_types; }
    const std::vector<const TlineData *> &Defines() const { return m_defines; }
    const std::vector<const TlineData *> &KindC() const { return m_kindC; }

    bool IsVisible(const TlineData &entry, int fileNo, int line) const;
    // The first entry in file order (kind C aside) with this name that is visible there.
    const TlineData *FindSymbol(std::string_view name, int fileNo, int line) const;

    // "Variable", "Type", "", "Define", "Function" for image indexes 1 to 5.
    static std::string_view KindLabel(int imageIndex);
    static int ImageIndex(TesymKind kind);

private:
    struct TmethodCallBackItem {
        const void *Owner;
        ChangeCallback Callback;
        std::intptr_t Data;
    };
    struct Chain;

    void addLine(std::string_view line, std::vector<std::string> &fields);
    void closeLastFunction(std::int32_t fileNo, std::int32_t endLine);
    Chain resolveChain(std::string_view text, int fileNo, int line) const;
    std::string chainHint(std::string_view word, int fileNo, int line) const;
    const TesymMember *findMember(const TlineData &type, std::string_view name) const;

    std::string m_fileName;
    std::deque<TlineData> m_all; // file order; owns the entries
    std::vector<const TlineData *> m_variables;
    std::vector<const TlineData *> m_functions;
    std::vector<const TlineData *> m_types;
    std::vector<const TlineData *> m_defines;
    std::vector<const TlineData *> m_kindC;
    std::unordered_map<std::string, std::vector<std::size_t>> m_byName; // folded name -> All
    TlineData *m_lastFunction = nullptr; // the last entry of Functions, for its end line
    std::vector<TmethodCallBackItem> m_callbacks;
};

} // namespace qvx
