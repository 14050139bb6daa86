// The pieces of the completion list and the parameter hint that need no control: an entry's
// parts, the matching rules of collecting and filtering, the list's size over font metrics,
// what a key does while the list is open, and the parameter hint's scan and split. Texts are
// bytes; upper-casing folds ASCII letters only.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ide/editor/core/fontmetrics.h"
#include "ide/editor/core/memostyler.h"
#include "platform/textkit.h"

namespace qvx {

// An entry's text: an optional prefix word ended by a blank (drawn in its own column), the
// name up to a TAB or "(", and the rest.
struct EntryParts {
    std::string_view prefix; // with its blank
    std::string_view name;
    std::string_view rest;
};
EntryParts ParseEntry(std::string_view text);

// Collecting: the upper-cased text after its first blank starts with the token.
bool CollectMatches(std::string_view upperToken, std::string_view entryText);
// Filtering: as collecting, with everything up to the first "." dropped as well.
bool FilterMatches(std::string_view upperToken, std::string_view entryText);

// The list's size: width of the widest entry (prefix column, bold name, normal rest) plus the
// bar and the margin; the item height is that of "h_", at least 16.
struct ListSize {
    int width = 0;
    int itemHeight = 0;
    int prefixColumn = 0;
};
ListSize MeasureCompletionList(const std::vector<CompletionEntry> &entries,
                               const FontMetrics &normal, const FontMetrics &bold,
                               int scrollBarWidth, bool showImages);

// What a key (virtual-key code) does while the list is open.
enum class ListKeyAction { Backspace, Close, Insert, LeaveToList, Delete, Type, Cancel };
struct ListKey {
    ListKeyAction action = ListKeyAction::Cancel;
    char typed = 0; // for Type
};
ListKey CompletionListKey(int key, int shift);

// The call around the caret for a parameter hint: its name and the index of the parameter the
// caret is in; nullopt when the caret is not inside a call.
struct HintCall {
    std::string name;
    int parameter = 0;
};
std::optional<HintCall> FindHintCall(std::string_view line, int column,
                                     const HintParameterSettings &settings);

// A hint text cut into the parameters before the current one, the current one and the rest;
// the bold part is the current one, or the first part when that is empty.
struct HintParts {
    std::string before;
    std::string current;
    std::string rest;
    bool currentBold = true;
    friend bool operator==(const HintParts &, const HintParts &) = default;
};
HintParts SplitParameterHint(std::string_view hint, int parameter,
                             const HintParameterSettings &settings);

} // namespace qvx
