// The ribbon's table against the action table: every name it uses exists, the pages and tool
// bars other parts look for are there, and what the classic menus offer can be reached from a
// page, the File pop-up or the help menu.
#include "ide/shell/core/ribbonlayout.h"

#include <map>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "ide/shell/zdwactiontable.h"

namespace qvx {
namespace {

std::set<std::string> actionNames()
{
    std::set<std::string> names;
    for (const TActionRow &row : MainActionTable())
        names.insert(row.Name);
    return names;
}

TEST(RibbonLayout, NamesOnlyActionsThatExist)
{
    const std::set<std::string> known = actionNames();
    for (const RibbonPage &page : RibbonPages()) {
        for (const RibbonToolBar &bar : page.ToolBars) {
            for (const RibbonItem &item : bar.Items) {
                if (*item.Action) {
                    EXPECT_TRUE(known.count(item.Action)) << page.Caption << bar.Name << ": "
                                                          << item.Action;
                }
                for (const char *more : item.More)
                    EXPECT_TRUE(known.count(more)) << page.Caption << bar.Name << ": " << more;
            }
        }
    }
    for (const char *command : FilePopUpCommands()) {
        if (*command) {
            EXPECT_TRUE(known.count(command)) << command;
        }
    }
}

TEST(RibbonLayout, HasThePagesAndToolBarsOtherPartsLookFor)
{
    std::set<std::string> pages;
    std::set<std::string> toolBars;
    for (const RibbonPage &page : RibbonPages()) {
        pages.insert(page.Caption);
        for (const RibbonToolBar &bar : page.ToolBars) {
            EXPECT_TRUE(toolBars.insert(bar.Name).second) << "two tool bars named " << bar.Name;
            if (bar.Name == kUserToolBar) {
                EXPECT_EQ(std::string(page.Caption), kUserToolBar) << "its page takes its name";
            }
        }
    }
    for (const char *page : {"Compile ", "Debug ", "Tools ", "Search ", "User Toolbar"})
        EXPECT_TRUE(pages.count(page)) << '"' << page << '"';
    for (const char *bar : {"General", "Project", "Edit", "Compile", "View", "Debug", "Help",
                            "Compiler Select", "Tools", "Debugger Control", "User Toolbar"})
        EXPECT_TRUE(toolBars.count(bar)) << bar;
    EXPECT_EQ(std::string(RibbonPages()[4].Caption), kCompilePage) << "the stored default page";
}

TEST(RibbonLayout, ReachesWhatTheClassicMenusOffer)
{
    std::set<std::string> reached;
    std::set<std::string> categories{"New", "Open"}; // the File pop-up's New and Open menus
    for (const RibbonPage &page : RibbonPages()) {
        for (const RibbonToolBar &bar : page.ToolBars) {
            for (const RibbonItem &item : bar.Items) {
                reached.insert(item.Action);
                reached.insert(item.More.begin(), item.More.end());
                if (*item.Menu)
                    categories.insert(item.Menu);
            }
        }
    }
    for (const char *command : FilePopUpCommands())
        reached.insert(command);
    reached.insert("ActionFileExit");   // the File pop-up's last item
    reached.insert("ShowFileMenuAct");  // the File button itself
    // Bookmarks are for keys.
    std::set<std::string> keysOnly{"Toggle Bookmarks", "Goto Bookmarks"};
    for (const MenuLayout &menu : ClassicMenuLayout()) {
        for (const MenuCategory &category : menu.Categories) {
            if (std::string_view(menu.Caption) == "&Help")
                categories.insert(category.Category); // the help icon's menu
        }
    }
    for (const MenuLayout &menu : ClassicMenuLayout()) {
        for (const MenuCategory &category : menu.Categories) {
            if (keysOnly.count(category.Category) || categories.count(category.Category))
                continue;
            for (const TActionRow &row : MainActionTable()) {
                if (category.Category == std::string_view(row.Category)) {
                    EXPECT_TRUE(reached.count(row.Name))
                        << row.Name << " of " << menu.Caption << " is on no page";
                }
            }
        }
    }
}

// A user tool sits where its usage puts it: the Tools menu's on the Tools page, the Program and
// Debug tools on the Compile and Debug pages, so a tool set up for two usages is not two like
// buttons side by side.
TEST(RibbonLayout, UserToolsSitOnThePageOfTheirUsage)
{
    std::map<std::string, std::string> pageOf;
    std::map<std::string, std::string> buttonOf;
    for (const RibbonPage &page : RibbonPages()) {
        for (const RibbonToolBar &bar : page.ToolBars) {
            for (const RibbonItem &item : bar.Items) {
                pageOf[item.Action] = page.Caption;
                buttonOf[item.Action] = item.Action;
                for (const char *more : item.More) {
                    pageOf[more] = page.Caption;
                    buttonOf[more] = item.Action;
                }
            }
        }
    }
    const auto expect = [&](int first, int last, std::string_view page, const char *button) {
        for (int slot = first; slot <= last; ++slot) {
            const std::string name = "tool" + std::to_string(slot);
            SCOPED_TRACE(name);
            EXPECT_EQ(pageOf[name], page);
            if (button) {
                EXPECT_EQ(buttonOf[name], button) << "the group drops down from its first tool";
            }
        }
    };
    expect(1, 5, kToolsPage, nullptr);
    expect(6, 10, kCompilePage, "tool6");
    expect(11, 15, kDebugPage, "tool11");
}

} // namespace
} // namespace qvx
