// The entries of the check-list dialog: a caller's list of texts, where an entry beginning
// with "~" is offered unticked, and what is left of the list after the dialog.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace qvx {

struct CheckListEntry {
    std::string text;
    bool ticked = true;
    friend bool operator==(const CheckListEntry &, const CheckListEntry &) = default;
};

// The entries to offer, in order. An entry's "~" is taken off in the caller's list at once,
// so the list holds the bare text whatever the dialog's end.
std::vector<CheckListEntry> offerCheckList(std::vector<std::string> &list);
// After the dialog: with the ticks of a confirmed dialog the list keeps the ticked entries in
// their order (an entry without a tick counts as unticked); without them it is emptied.
void keepTicked(std::vector<std::string> &list, const std::optional<std::vector<bool>> &ticks);

} // namespace qvx
