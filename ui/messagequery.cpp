/*
 * Converts between the query's button bits and the dialog layer's button type, and passes both
 * questions on to dialogs(). The rules themselves, which buttons to show and what an answer means,
 * come from the functions of ui/core.
 */
#include "ui/messagequery.h"

#include <array>
#include <utility>

#include "ui/core/checklist.h"
#include "ui/dialogs.h"

namespace qvx {

namespace {

constexpr std::array<std::pair<std::uint8_t, MessageButton>, 4> kQueryButtons{{
    {kQueryOk, MessageButton::Ok},
    {kQueryCancel, MessageButton::Cancel},
    {kQueryNo, MessageButton::No},
    {kQueryYes, MessageButton::Yes},
}};

MessageButtons toMessageButtons(std::uint8_t bits)
{
    MessageButtons buttons;
    for (const auto &[bit, button] : kQueryButtons) {
        if (bits & bit)
            buttons = buttons | button;
    }
    return buttons;
}

// A button outside the table gives 0, which queryAnswer receives like any other bit.
std::uint8_t toQueryBit(MessageButton pressed)
{
    for (const auto &[bit, button] : kQueryButtons) {
        if (button == pressed)
            return bit;
    }
    return 0;
}

} // namespace

std::uint8_t ShowMessageQuery(std::string_view text, std::string_view caption,
                              std::uint8_t buttons)
{
    QuestionBox box;
    box.text = text;
    box.caption = caption;
    box.buttons = toMessageButtons(queryBoxButtons(buttons));
    box.kind = MessageKind::Plain;
    return queryAnswer(toQueryBit(dialogs().question(box)));
}

void SelectFromCheckList(std::vector<std::string> &list)
{
    // This has to run before keepTicked: it takes the list by reference and builds the entries the
    // ticks refer to.
    const std::vector<CheckListEntry> entries = offerCheckList(list);
    keepTicked(list, dialogs().checkList("Select", entries));
}

} // namespace qvx
