/*
 * Checks the rows menuRows builds: first their ids and texts from top to bottom for the default
 * state, then how the first label and the check marks follow the pause flag, level, wind and
 * startup entry.
 */
#include "menu.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Gives the separator, whose label is null, a printable name, because a std::string must not be
// built from a null pointer.
std::string text(const MenuRow& row)
{
    return row.label == nullptr ? "<separator>" : row.label;
}

TEST(MenuRows, IdsAndTextsInOrder)
{
    struct Row {
        std::int32_t id;
        const char* text;
    };
    const Row expected[] = {
        {1, "Pause Snow"},       {101, "Light Flurries"},   {102, "Steady Snow"},
        {103, "Snowstorm"},      {2, "Wind"},               {0, "<separator>"},
        {3, "Send Snowploughs"}, {7, "Send Santa"},         {4, "Clear Snow"},
        {6, "Start at Login"},   {8, "Check for Updates..."}, {5, "Quit Tarnwell"},
    };
    std::vector<MenuRow> rows = menuRows({}, "Start at Login");
    // Stops the test on a wrong count, so the loop below cannot index past the expected rows.
    ASSERT_EQ(rows.size(), std::size(expected));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].id, expected[i].id) << "row " << i;
        EXPECT_EQ(text(rows[i]), expected[i].text) << "row " << i;
    }
}

// The check marks (ids in menu order) and the first item's text for each state.
TEST(MenuRows, FollowTheState)
{
    struct Case {
        MenuState state;
        const char* first;
        std::vector<std::int32_t> checked;
    };
    // The state's fields are paused, level, wind and startup entry: {true, 3, false, true} must
    // check 103 for the level and 6 for the entry, but not 2.
    const Case cases[] = {
        {{false, 2, true, false}, "Pause Snow", {102, 2}},  // start-up state
        {{true, 2, true, false}, "Resume Snow", {102, 2}},
        {{false, 1, false, false}, "Pause Snow", {101}},
        {{true, 3, false, true}, "Resume Snow", {103, 6}},
        {{false, 1, true, true}, "Pause Snow", {101, 2, 6}},
    };
    for (const Case& c : cases) {
        std::vector<MenuRow> rows = menuRows(c.state, "Start with Windows");
        // Filled in row order, so the comparison also fails if the right rows are checked in
        // another order.
        std::vector<std::int32_t> checked;
        for (const MenuRow& row : rows)
            if (row.checked)
                checked.push_back(row.id);
        EXPECT_EQ(text(rows[0]), c.first) << "paused " << c.state.paused;
        EXPECT_EQ(checked, c.checked) << "intensity " << c.state.intensity << " wind " << c.state.wind
                                      << " start entry " << c.state.startEntry;
    }
}

}  // namespace
