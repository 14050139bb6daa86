/*
 * Holds the rules by which toolbar lists, shortcut values and captions are read and written as
 * text. DefaultListItems and ShownByList read the same "$name," lists, one by splitting and the
 * other by searching. ShortcutValue and ParseShortcutValue are the two directions of one format
 * and must change together. CategoryKey gives the form in which KeyboardCategories compares
 * categories, and CustomizedItemLimit turns widths into an item count. Apart from DropShortCut,
 * which changes the action it is given, the functions only compute results.
 */
#include "ide/shell/core/toolbarlayout.h"

#include <algorithm>
#include <cmath>

#include "platform/textkit.h"
#include "ui/core/actionlist.h"

namespace qvx {

// The closing comma matters in both lists: ShownByList finds an item only with its comma. Case
// does not, as it compares upper-cased text.
const char *const kStandardToolbarList =
    "$ICD,$actionfileOpen,$actionfilesaveall,$actionfilecloseAll,$--TOOLBAR_SEPARATOR--,"
    "$actionCompile,$WizardAction,$SxWizardAction,$--TOOLBAR_SEPARATOR--,$ActionViewList,"
    "$actionViewMap,$ActionViewCallTree,$ActionViewStatistics,$--TOOLBAR_SEPARATOR--,"
    "$ActionDbgEnable,$ActionDbgRun,$ActionDbgHalt,$actionDbgReset,$actiondbgStep,"
    "$actionDbgStepOver,$ActionDbgRunTo,$actiondbgSnapShot,$ActionhelpContents,"
    "$--TOOLBAR_SEPARATOR--,$ActionProjectFindText,";
const char *const kStandardToolbarShown =
    "$actionfileOpen,$actionfilesaveall,$actionfilecloseAll,$--TOOLBAR_SEPARATOR--,"
    "$actionCompile,$WizardAction,$SxWizardAction,$--TOOLBAR_SEPARATOR--,$ActionViewList,"
    "$actionViewMap,$ActionViewCallTree,$ActionViewStatistics,$--TOOLBAR_SEPARATOR--,"
    "$ActionDbgEnable,$actionDbgDisable,$ActionDbgRun,$ActionDbgHalt,$actionDbgReset,"
    "$actiondbgStep,$actionDbgStepOver,$ActionDbgRunTo,$actiondbgSnapShot,$ActionhelpContents,"
    "$--TOOLBAR_SEPARATOR--,$ICD,$ActionProjectFindText,";

namespace {

constexpr std::string_view kShortcutSeparator = "\\t"; // backslash and "t", not a TAB
constexpr int kRibbonButtonSlot = 72;
constexpr int kNoImageWidth = 16;

int roundHalfAway(double value)
{
    // lround takes halves away from zero, so 2.5 gives 3.
    return static_cast<int>(std::lround(value));
}

} // namespace

std::vector<std::string> DefaultListItems(std::string_view list)
{
    std::vector<std::string> items;
    while (!list.empty()) {
        const auto comma = list.find(',');
        const std::string_view raw = list.substr(0, comma);
        // After a last item without a comma the whole rest is removed; npos + 1 would wrap to 0,
        // remove nothing and loop for ever.
        list.remove_prefix(comma == std::string_view::npos ? list.size() : comma + 1);
        std::string item;
        for (const char c : raw) {
            if (c != '$')
                item += c;
        }
        if (!item.empty())
            items.push_back(std::move(item));
    }
    return items;
}

bool ShownByList(std::string_view list, std::string_view name, std::string_view caption)
{
    const std::string upper = asciiUpperCased(list);
    const auto listed = [&upper](std::string_view text) {
        // The "$" and "," bound the text on both sides, so ActionDbgRun is not found inside
        // "$ActionDbgRunTo,".
        return upper.find("$" + asciiUpperCased(text) + ",") != std::string::npos;
    };
    return listed(name) || listed(caption);
}

std::string ShortcutValue(TShortCut primary, const std::vector<TShortCut> &secondary)
{
    // Written even when there is no primary key, because ParseShortcutValue tells primary from
    // secondary by position alone.
    std::string value = ShortCutToText(primary);
    for (const TShortCut shortCut : secondary)
        value.append(kShortcutSeparator).append(ShortCutToText(shortCut));
    return value;
}

std::optional<ParsedShortcuts> ParseShortcutValue(std::string_view value)
{
    if (value.empty())
        return std::nullopt;
    ParsedShortcuts parsed;
    bool first = true;
    while (true) {
        // "F9\tCtrl+F9" gives F9 as primary and Ctrl+F9 as secondary. At the last part cut is
        // npos, and substr then takes all that is left.
        const auto cut = value.find(kShortcutSeparator);
        const TShortCut shortCut = TextToShortCut(value.substr(0, cut));
        if (first)
            parsed.Primary = shortCut;
        else if (shortCut != kNoShortCut)
            parsed.Secondary.push_back(shortCut);
        first = false;
        if (cut == std::string_view::npos)
            break;
        value.remove_prefix(cut + kShortcutSeparator.size());
    }
    return parsed;
}

void DropShortCut(TAction &action, bool primary, TShortCut shortCut)
{
    // For the primary key the shortCut argument is not looked at.
    if (primary) {
        action.SetShortCut(kNoShortCut);
        return;
    }
    std::vector<TShortCut> secondary = action.SecondaryShortCuts();
    // Only the first equal key goes; when there is none, the same list is set again.
    if (const auto found = std::find(secondary.begin(), secondary.end(), shortCut); found != secondary.end())
        secondary.erase(found);
    action.SetSecondaryShortCuts(std::move(secondary));
}

std::string WithoutAmpersands(std::string_view text)
{
    std::string plain;
    for (const char c : text) {
        if (c != '&')
            plain += c;
    }
    return plain;
}

std::string CategoryKey(std::string_view category)
{
    return asciiLowerCased(WithoutAmpersands(category));
}

std::vector<std::string> KeyboardCategories(const TActionList &actions)
{
    std::vector<std::string> categories;
    for (std::size_t i = 0; i < actions.Count(); ++i) {
        std::string category = CategoryKey(actions.At(i).Category());
        // A linear search instead of a set, because the order of first appearance has to survive.
        if (std::find(categories.begin(), categories.end(), category) == categories.end())
            categories.push_back(std::move(category));
    }
    return categories;
}

std::string CommandCaption(std::string_view caption)
{
    std::string command;
    for (const char c : caption) {
        if (c == '&' || c == '_' || c == '.')
            continue;
        // "C/ASM &List" becomes "C ASM List" and "Goto &Line..." becomes "Goto Line".
        command += c == '/' ? ' ' : c;
    }
    return command;
}

int CustomizedItemLimit(int screenWidth, bool onRibbonPage, int imageWidth)
{
    // A screen 1920 wide leaves 1882. On a ribbon page that is 1882 / 72 = 26, less one = 25
    // items; with images 16 wide the slot is 20, giving 94 - 1 = 93.
    const int usable = roundHalfAway(0.98 * screenWidth);
    const int slot = onRibbonPage ? kRibbonButtonSlot
                                  : roundHalfAway(1.23 * (imageWidth < 1 ? kNoImageWidth : imageWidth));
    // A screen narrower than one slot would give -1, hence the lower bound of 0.
    return std::max(0, usable / std::max(1, slot) - 1);
}

} // namespace qvx
