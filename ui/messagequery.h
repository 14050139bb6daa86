// The IDE's two small questions: a message box offering a choice of buttons, and a list of
// entries to tick. Both go through dialogs(), so tests answer them with a scripted answerer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ui/core/messagequery.h"

namespace qvx {

// A box without icon with Text and Caption; Buttons is a byte of kQueryOk, kQueryCancel,
// kQueryNo and kQueryYes, and the box is the one queryBoxButtons picks. Returns 0 OK,
// 1 Cancel, 2 No, 3 Yes, 4 any other close.
std::uint8_t ShowMessageQuery(std::string_view text, std::string_view caption,
                              std::uint8_t buttons);

// The "Select" dialog over the caller's list: entries beginning with "~" are offered unticked
// (the "~" leaves the list at once), the others ticked. After "Continue" the list holds the
// ticked entries in their order; closed any other way, it is empty.
void SelectFromCheckList(std::vector<std::string> &list);

} // namespace qvx
