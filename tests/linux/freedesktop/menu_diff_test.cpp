/*
 * Checks what menuDiff reports between the menu last shown and the rows as they are now. A
 * difference comes out either as a new layout, with no items listed, or as a list of items whose
 * label or check mark changed. The rows are built by two helpers, and the cases vary one five-row
 * menu, so a case's expected result follows from the row it replaces, adds or drops.
 */
#include "menu_diff.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TrayRow item(const char* label, const char* toggle = "", bool checked = false, std::int32_t command = 1)
{
    return {command, label, toggle, checked};
}

// A separator is a value-initialised row, with no label or toggle type set here.
TrayRow separator()
{
    return {};
}

// Each case's rows against the same menu as last shown.
TEST(MenuDiff, NewLabelsAndMarksByItemOtherChangesAsANewLayout)
{
    const std::vector<TrayRow> shown = {item("Pause"), item("Wind", "checkmark", true), separator(),
                                        item("Start at Login", "checkmark"), item("Quit")};
    // A toggle type equal in text but not in address, as a row built elsewhere would hold it.
    const std::string checkmark = "checkmark";
    // Items in changed are counted from 1 by row position: new rows at indexes 0 and 3 give {1,
    // 4}. They cannot be commands, since the items in shown all carry command 1.
    struct Case {
        const char* what;
        std::vector<TrayRow> now;
        bool layout;
        std::vector<std::int32_t> changed;
    };
    const Case cases[] = {
        {"unchanged", shown, false, {}},
        {"a label", {item("Resume"), shown[1], shown[2], shown[3], shown[4]}, false, {1}},
        {"a check mark", {shown[0], item("Wind", "checkmark"), shown[2], shown[3], shown[4]}, false, {2}},
        {"a label and a mark, in row order",
         {item("Resume"), shown[1], shown[2], item("Start at Login", "checkmark", true), shown[4]}, false, {1, 4}},
        {"the same toggle type in another string",
         {shown[0], item("Wind", checkmark.c_str(), true), shown[2], shown[3], shown[4]}, false, {}},
        {"only the command behind a row", {item("Pause", "", false, 7), shown[1], shown[2], shown[3], shown[4]},
         false, {}},
        {"a row more", {shown[0], shown[1], shown[2], shown[3], item("About"), shown[4]}, true, {}},
        {"a row fewer", {shown[0], shown[1], shown[2], shown[4]}, true, {}},
        {"no rows", {}, true, {}},
        {"an item becomes a separator", {shown[0], separator(), shown[2], shown[3], shown[4]}, true, {}},
        {"a separator becomes an item", {shown[0], shown[1], item("Snow"), shown[3], shown[4]}, true, {}},
        {"a toggle type comes", {item("Pause", "checkmark"), shown[1], shown[2], shown[3], shown[4]}, true, {}},
        {"a toggle type changes", {shown[0], item("Wind", "radio", true), shown[2], shown[3], shown[4]}, true, {}},
        {"a new layout and a new label: the layout says all",
         {item("Resume"), shown[1], shown[2], shown[4], shown[3]}, true, {}},
    };
    for (const Case& c : cases) {
        MenuDiff diff = menuDiff(shown, c.now);
        EXPECT_EQ(diff.layout, c.layout) << c.what;
        EXPECT_EQ(diff.changed, c.changed) << c.what;
    }
    // Two empty menus are no change, while going from no rows to five is a new layout.
    EXPECT_FALSE(menuDiff({}, {}).layout);
    EXPECT_TRUE(menuDiff({}, shown).layout);
}

}  // namespace
