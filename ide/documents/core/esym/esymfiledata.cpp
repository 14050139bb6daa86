/*
 * Holds the entries of one symbol file in memory and answers completion and hint requests from
 * them. addLine turns each line into an entry owned by m_all; the lists by kind hold pointers into
 * m_all and m_byName holds indexes into it, so they are filled and emptied together. Requests look
 * a name up by its folded form and then test visibility at a file and line, with resolveChain
 * walking chains such as a.b for both completion and hints. File order matters while loading,
 * because a function's end comes from a later entry and a local variable belongs to the function
 * read last.
 */
#include "ide/documents/core/esym/esymfiledata.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <limits>

#include "platform/fileio.h"
#include "platform/textkit.h"

namespace qvx {

namespace {

// Field positions of a line: kind, scope, name, file (or A), line (or C), Text1 (or Number),
// Text2 (or Text3).
enum Field : std::size_t { kKind, kScope, kName, kFile, kLine, kText1, kText2 };

// A chain that has not ended after this many lookups goes round in circles (a variable whose
// type text names the variable again, as in "struct point point;").
constexpr int kMaxChainSteps = 32;

// A generated scope-B prototype lists p1..pA; a count beyond any real parameter list is a bad
// field, not a reason to build megabytes of text.
constexpr std::int32_t kMaxGeneratedParameters = 255;

// A define's hint carries the empty label of image 3, not the "Define" of its list items.
constexpr int kDefineHintImage = 3;

constexpr std::string_view kItemGap = "     \t"; // between a name and its text in list items
constexpr std::string_view kCrLf = "\r\n";

TesymKind kindOf(std::string_view field)
{
    switch (field.empty() ? '\0' : foldEsymChar(field.front())) {
    case 'c': return TesymKind::C;
    case 'd': return TesymKind::Define;
    case 'f': return TesymKind::Function;
    case 't': return TesymKind::Type;
    default: return TesymKind::Variable;
    }
}

TesymScope scopeOf(std::string_view field, TesymKind kind)
{
    // Only upper-case letters count here, while the kind letter is folded first. An empty or
    // unknown field means B, which IsVisible accepts at any position.
    switch (field.empty() ? '\0' : field.front()) {
    case 'G': return kind == TesymKind::C ? TesymScope::CG : TesymScope::G;
    case 'L': return kind == TesymKind::C ? TesymScope::CL : TesymScope::L;
    case 'N': return TesymScope::N;
    case 'P': return TesymScope::P;
    default: return TesymScope::B;
    }
}

// "name(p1,p2,...,pA)" for a built-in function the file gives no prototype for; a second count
// C above 0 adds "[pC]" as a last parameter.
std::string generatedPrototype(std::string_view name, std::int32_t parameters, std::int32_t extra)
{
    std::string text(name);
    text += '(';
    // A count of 0, the -1 of an unreadable field or a count above the limit lists no parameters,
    // but the optional one still follows. Counts 2 and 3 give "name(p1,p2,[p3])"; 0 and 1 give
    // "name([p1])".
    const bool listed = parameters > 0 && parameters <= kMaxGeneratedParameters;
    for (std::int32_t p = 1; listed && p <= parameters; ++p) {
        if (p > 1)
            text += ',';
        text += 'p' + std::to_string(p);
    }
    if (extra > 0) {
        if (listed)
            text += ',';
        text += "[p" + std::to_string(extra) + ']';
    }
    text += ')';
    return text;
}

std::int32_t lineBefore(std::int32_t line)
{
    // The smallest 32-bit value stays as it is, since subtracting from it would overflow, which is
    // undefined for signed integers.
    return line == std::numeric_limits<std::int32_t>::min() ? line : line - 1;
}

// Arrows become dots; "*", "(" and ")" go, so "(*p)->q." reads as "p.q.".
std::string normaliseChain(std::string_view text)
{
    std::string chain;
    chain.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '*' || c == '(' || c == ')')
            continue;
        if (c == '-' && i + 1 < text.size() && text[i + 1] == '>') {
            chain += '.';
            ++i;
            continue;
        }
        chain += c;
    }
    return chain;
}

bool holdsChain(std::string_view text)
{
    return text.find('.') != std::string_view::npos || text.find("->") != std::string_view::npos;
}

void appendLine(std::string &text, std::string_view line)
{
    text += line;
    text += kCrLf;
}

} // namespace

// Where a chain resolution stopped: the entry it reached, the last variable or member name on
// the way, and whether it ended cleanly, failed, or went round until the step limit.
struct TesymFileData::Chain {
    bool resolved = false;
    bool endless = false;
    const TlineData *reached = nullptr;
    std::string lastName;
};

// m_callbacks is left alone, so registrations survive a reload. Entry pointers obtained from
// FindSymbol or the lists become invalid here, because m_all owns the entries.
void TesymFileData::Clear()
{
    m_fileName.clear();
    m_variables.clear();
    m_functions.clear();
    m_types.clear();
    m_defines.clear();
    m_kindC.clear();
    m_byName.clear();
    m_lastFunction = nullptr;
    m_all.clear();
}

Result<void> TesymFileData::LoadSymbolFile(const std::string &fileName)
{
    // Clearing comes first so that an early return cannot leave the previous file's entries
    // behind. The new file name is kept even when the load fails.
    Clear();
    m_fileName = fileName;
    std::error_code ignored;
    if (!std::filesystem::exists(fileName, ignored))
        return {};
    const Result<std::string> bytes = readFileBytes(fileName);
    if (!bytes)
        return bytes.error();

    // A line is every byte up to and including the next line feed, or up to the end.
    std::vector<std::string> fields;
    const std::string_view text(*bytes);
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t feed = text.find('\n', start);
        const std::size_t end = feed == std::string_view::npos ? text.size() : feed + 1;
        addLine(text.substr(start, end - start), fields);
        start = end;
    }
    NotifyChanged(0);
    return {};
}

void TesymFileData::closeLastFunction(std::int32_t fileNo, std::int32_t endLine)
{
    if (m_lastFunction && m_lastFunction->EndLine == kEsymEndUnknown &&
        m_lastFunction->FileNo == fileNo)
        m_lastFunction->EndLine = endLine;
}

void TesymFileData::addLine(std::string_view line, std::vector<std::string> &fields)
{
    splitEsymFields(line, fields);
    // A short line is accepted: a field it lacks reads as empty, which gives empty texts and -1
    // for numbers.
    const auto field = [&](std::size_t index) -> std::string_view {
        return index < fields.size() ? std::string_view(fields[index]) : std::string_view();
    };

    TlineData entry;
    entry.Kind = kindOf(field(kKind));
    entry.Scope = scopeOf(field(kScope), entry.Kind);
    entry.Name = field(kName);
    std::int32_t parameters = 0;
    std::int32_t extra = 0;
    if (entry.Scope == TesymScope::B) {
        entry.FileNo = kEsymScopeB;
        entry.Line = kEsymScopeB;
        parameters = readEsymInt(field(kFile));
        extra = readEsymInt(field(kLine));
    } else {
        entry.FileNo = readEsymInt(field(kFile));
        entry.Line = readEsymInt(field(kLine));
    }
    if (entry.Kind == TesymKind::C) {
        entry.Number = readEsymInt(field(kText1));
        entry.Text3 = field(kText2);
    } else {
        entry.Text1 = field(kText1);
        entry.Text2 = field(kText2);
    }

    std::vector<const TlineData *> *list = nullptr;
    switch (entry.Kind) {
    case TesymKind::Variable:
        if (entry.Scope == TesymScope::G) {
            entry.EndLine = kEsymEndGlobal;
            closeLastFunction(entry.FileNo, entry.Line);
        } else if (entry.Scope == TesymScope::L) {
            // Parent is the index of the function read last, so a local has to follow its function
            // in the file. Before any function it is -1, and IsVisible hides the entry.
            entry.Parent = static_cast<std::int32_t>(m_functions.size()) - 1;
            entry.EndLine = kEsymEndLocal;
        }
        list = &m_variables;
        break;
    case TesymKind::Function:
        if (entry.Scope == TesymScope::B) {
            entry.EndLine = kEsymScopeB;
            if (entry.Text1.empty())
                entry.Text1 = generatedPrototype(entry.Name, parameters, extra);
        } else {
            entry.EndLine = kEsymEndUnknown;
        }
        // This must run while m_lastFunction is still the previous function; once it is updated
        // below, the new function would be closed on the line before its own start. A scope-B
        // function passes kEsymScopeB as file number and so leaves functions with ordinary file
        // numbers open.
        closeLastFunction(entry.FileNo, lineBefore(entry.Line));
        list = &m_functions;
        break;
    case TesymKind::Type:
        entry.Members = parseEsymMembers(entry.Text1);
        list = &m_types;
        break;
    case TesymKind::Define:
        list = &m_defines;
        break;
    case TesymKind::C:
        list = &m_kindC;
        break;
    }

    // Pointers are taken only after the move into m_all. A deque keeps its elements in place when
    // it grows at the end, so they stay valid until Clear; a vector would invalidate them on
    // reallocation.
    TlineData &stored = m_all.emplace_back(std::move(entry));
    list->push_back(&stored);
    if (stored.Kind == TesymKind::Function)
        m_lastFunction = &stored;
    m_byName[foldEsymName(stored.Name)].push_back(m_all.size() - 1);
}

bool TesymFileData::IsVisible(const TlineData &entry, int fileNo, int line) const
{
    switch (entry.Scope) {
    case TesymScope::B:
        return true;
    case TesymScope::G:
        return entry.FileNo != fileNo || line >= entry.Line;
    default:
        break;
    }
    // Locals: inside their function's lines of their own file. Parameters, N-scoped and kind-C
    // entries have no parent and never show.
    if (entry.Parent < 0 || static_cast<std::size_t>(entry.Parent) >= m_functions.size())
        return false;
    // Both the first and the last line of the function count as inside. An end still at
    // kEsymEndUnknown lies beyond ordinary line numbers, so such a function's locals show from its
    // first line onwards.
    const TlineData &function = *m_functions[static_cast<std::size_t>(entry.Parent)];
    return entry.FileNo == fileNo && function.Line <= line && line <= function.EndLine;
}

const TlineData *TesymFileData::FindSymbol(std::string_view name, int fileNo, int line) const
{
    const auto found = m_byName.find(foldEsymName(name));
    if (found == m_byName.end())
        return nullptr;
    // The indexes stand in file order, so the first match wins when names repeat. Hidden entries
    // are passed over and do not end the search.
    for (const std::size_t index : found->second) {
        const TlineData &entry = m_all[index];
        if (entry.Kind != TesymKind::C && IsVisible(entry, fileNo, line))
            return &entry;
    }
    return nullptr;
}

const TesymMember *TesymFileData::findMember(const TlineData &type, std::string_view name) const
{
    for (const TesymMember &member : type.Members) {
        if (sameEsymName(member.Name, name, CaseSensitive()))
            return &member;
    }
    return nullptr;
}

// Walks a chain such as "s.a.b." or "p->q.": a variable continues with its type text, a type
// with the member named next; the chain ends at the entry where no component is left.
TesymFileData::Chain TesymFileData::resolveChain(std::string_view text, int fileNo, int line) const
{
    // Take "s.a." where s has type "point" and its member a has type "int". The variable turns
    // rest into "point.a.", the type turns it into "int.", and if no entry is called "int" the
    // walk stops unresolved, with reached at point and lastName "a"; chainHint builds a member's
    // hint from these two. For "s." rest becomes "point.", no component is left, and the chain
    // resolves to point.
    Chain chain;
    std::string rest = normaliseChain(text);
    for (int step = 0; step < kMaxChainSteps; ++step) {
        const std::size_t dot = rest.find('.');
        const std::string first = rest.substr(0, dot);
        rest = dot == std::string::npos ? std::string() : rest.substr(dot + 1);
        const TlineData *entry = FindSymbol(first, fileNo, line);
        if (!entry)
            return chain;
        chain.reached = entry;
        if (entry->Kind == TesymKind::Variable) {
            if (!first.empty())
                chain.lastName = first;
            // Type text can contain "*", so it is normalised again: "point*" becomes "point", a
            // name FindSymbol can match.
            rest = normaliseChain(entry->Text1 + '.' + rest);
            continue;
        }
        const std::size_t next = rest.find('.');
        // A component is looked up only if a dot follows it: "point.a" ends here at point, while
        // "point.a." goes on to a. A function or define ends the chain whatever follows.
        if (entry->Kind != TesymKind::Type || next == std::string::npos) {
            chain.resolved = true;
            return chain;
        }
        const std::string component = rest.substr(0, next);
        const TesymMember *member = findMember(*entry, component);
        if (!member)
            return chain;
        if (!component.empty())
            chain.lastName = component;
        rest = normaliseChain(member->Type + '.' + rest.substr(next + 1));
    }
    chain.endless = true;
    return chain;
}

void TesymFileData::GetCompletionList(std::vector<CompletionItem> &list, std::string_view text,
                                      int fileNo, int /*column*/, int line) const
{
    list.clear();
    if (holdsChain(text)) {
        const Chain chain = resolveChain(text, fileNo, line);
        // An unresolved chain leaves the list empty and does not fall back to the visible symbols.
        // A resolved chain has reached set, so it can be used below without a test.
        if (!chain.resolved)
            return;
        const std::string label(KindLabel(ImageIndex(TesymKind::Variable)));
        for (const TesymMember &member : chain.reached->Members) {
            const std::string tail = std::string(kItemGap) + member.Type;
            // Members carry image 0 despite the variable label. A pointer member is offered twice:
            // next of type "node*" appears as "next" and as "next->".
            list.push_back({label + ' ' + member.Name + tail, 0});
            if (member.Type.find('*') != std::string::npos)
                list.push_back({label + ' ' + member.Name + "->" + tail, 0});
        }
        return;
    }
    for (const auto *entries : {&m_variables, &m_functions, &m_types, &m_defines}) {
        for (const TlineData *entry : *entries) {
            if (!IsVisible(*entry, fileNo, line))
                continue;
            const int image = ImageIndex(entry->Kind);
            std::string item(KindLabel(image));
            item += ' ';
            item += entry->Name;
            if (!entry->Text1.empty()) {
                item += kItemGap;
                item += entry->Text1;
            }
            list.push_back({std::move(item), image});
        }
    }
}

namespace {

// "point {" / "  int  x" per member / "}  p".
std::string structureHint(const TlineData &type, std::string_view lastName)
{
    // lastName is the variable or member that led to the type. It is empty when the word names the
    // type itself, and then no name follows the closing brace.
    std::string hint(trimControls(type.Name));
    appendLine(hint, " {");
    for (const TesymMember &member : type.Members)
        appendLine(hint, "  " + member.Type + "  " + member.Name);
    hint += "}  ";
    hint += lastName;
    return hint;
}

// A function or define: label and name, then both texts, a line each.
void appendEntryHint(std::string &hint, std::string_view label, const TlineData &entry)
{
    appendLine(hint, std::string(label) + ' ' + entry.Name);
    appendLine(hint, trimControls(entry.Text1));
    appendLine(hint, trimControls(entry.Text2));
}

} // namespace

std::string TesymFileData::chainHint(std::string_view word, int fileNo, int line) const
{
    // The closing dot makes resolveChain look up the last name too. Without it "s.a" would end at
    // the type of s and show that structure, not a.
    std::string text(word);
    if (text.empty() || text.back() != '.')
        text += '.';
    const Chain chain = resolveChain(text, fileNo, line);
    // An endless chain has reached set as well, so testing reached alone would not rule it out.
    if (chain.endless || !chain.reached)
        return {};
    if (chain.resolved && chain.reached->Kind == TesymKind::Type)
        return structureHint(*chain.reached, chain.lastName);
    // The chain stopped at a member of a plain type: show that member's type.
    const TesymMember *member = findMember(*chain.reached, chain.lastName);
    if (!member)
        return {};
    return member->Type + "    " + chain.lastName;
}

bool TesymFileData::GetSymbolHint(std::string_view word, int /*reserved*/, int fileNo,
                                  std::string &hint, TesymPosition position) const
{
    hint.clear();
    const int line = position.Line;
    if (holdsChain(word)) {
        hint = chainHint(word, fileNo, line);
    } else if (const auto found = m_byName.find(foldEsymName(word)); found != m_byName.end()) {
        // Functions and defines append to the hint and the loop goes on, so several visible
        // entries of one name stack up. A type, or a variable that resolves to one, sets the hint
        // and ends the loop.
        for (const std::size_t index : found->second) {
            const TlineData &entry = m_all[index];
            if (entry.Kind == TesymKind::C || !IsVisible(entry, fileNo, line))
                continue;
            if (entry.Kind == TesymKind::Type) {
                hint = chainHint(word, fileNo, line);
                break;
            }
            if (entry.Kind == TesymKind::Function) {
                appendEntryHint(hint, KindLabel(ImageIndex(entry.Kind)), entry);
                continue;
            }
            if (entry.Kind == TesymKind::Define) {
                appendEntryHint(hint, KindLabel(kDefineHintImage), entry);
                continue;
            }
            // A variable of a structure type resolves to that type and shows its members. One of
            // type "int" stays unresolved if no entry has that name, and gets the one-line form
            // below.
            const Chain chain = resolveChain(entry.Name + '.', fileNo, line);
            if (chain.resolved && chain.reached->Kind == TesymKind::Type) {
                hint = structureHint(*chain.reached, chain.lastName);
                break;
            }
            hint = std::string(trimControls(entry.Text1)) + std::string(kItemGap) + entry.Name;
            hint += kCrLf;
        }
    }
    hint = std::string(trimControls(hint));
    return !hint.empty();
}

void TesymFileData::RegisterChangeCallback(const void *owner, bool doRegister,
                                           ChangeCallback callback, std::intptr_t data)
{
    // No stored item has a null callback, so unregistering with a null callback matches by owner
    // alone.
    const auto found = std::find_if(m_callbacks.begin(), m_callbacks.end(),
                                    [&](const TmethodCallBackItem &item) {
                                        return item.Owner == owner || item.Callback == callback;
                                    });
    if (!doRegister) {
        if (found != m_callbacks.end())
            m_callbacks.erase(found);
        return;
    }
    // When a match exists, the earlier registration and its data stay unchanged. The null test
    // lets NotifyChanged call its items unchecked.
    if (found == m_callbacks.end() && callback)
        m_callbacks.push_back({owner, callback, data});
}

void TesymFileData::NotifyChanged(int flag)
{
    // A callback may register or unregister others: work on a copy, and skip an owner that has
    // gone in the meantime.
    const std::vector<TmethodCallBackItem> items = m_callbacks;
    // The live list is searched before each call, so a removal made by an earlier callback takes
    // effect at once. A callback added during the round is not in the copy and waits for the next
    // one.
    for (const TmethodCallBackItem &item : items) {
        const bool stillThere =
            std::any_of(m_callbacks.begin(), m_callbacks.end(),
                        [&](const TmethodCallBackItem &live) {
                            return live.Owner == item.Owner && live.Callback == item.Callback;
                        });
        if (stillThere)
            item.Callback(item.Data, *this, flag);
    }
}

std::string_view TesymFileData::KindLabel(int imageIndex)
{
    static constexpr std::array<std::string_view, 5> kLabels{"Variable", "Type", "", "Define",
                                                             "Function"};
    // Image indexes count from 1. The 0 that ImageIndex returns for kind C, like any other value
    // out of range, gives an empty label.
    if (imageIndex < 1 || imageIndex > static_cast<int>(kLabels.size()))
        return {};
    return kLabels[static_cast<std::size_t>(imageIndex - 1)];
}

int TesymFileData::ImageIndex(TesymKind kind)
{
    switch (kind) {
    case TesymKind::Variable: return 1;
    case TesymKind::Type: return 2;
    case TesymKind::Define: return 4;
    case TesymKind::Function: return 5;
    case TesymKind::C: break;
    }
    return 0;
}

} // namespace qvx
