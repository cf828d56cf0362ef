#include "menu.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::wstring text(const MenuRow& row)
{
    return row.text == nullptr ? L"<separator>" : row.text;
}

TEST(MenuRows, IdsAndTextsInOrder)
{
    struct Row {
        std::int32_t id;
        const wchar_t* text;
    };
    const Row expected[] = {
        {1, L"Pause Snow"},       {101, L"Light Flurries"},   {102, L"Steady Snow"},
        {103, L"Snowstorm"},      {2, L"Wind"},               {0, L"<separator>"},
        {3, L"Send Snowploughs"}, {7, L"Send Santa"},         {4, L"Clear Snow"},
        {6, L"Start with Windows"}, {8, L"Check for Updates..."}, {5, L"Quit Tarnwell"},
    };
    std::vector<MenuRow> rows = menuRows({});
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
        const wchar_t* first;
        std::vector<std::int32_t> checked;
    };
    const Case cases[] = {
        {{false, 2, true, false}, L"Pause Snow", {102, 2}},  // start-up state
        {{true, 2, true, false}, L"Resume Snow", {102, 2}},
        {{false, 1, false, false}, L"Pause Snow", {101}},
        {{true, 3, false, true}, L"Resume Snow", {103, 6}},
        {{false, 1, true, true}, L"Pause Snow", {101, 2, 6}},
    };
    for (const Case& c : cases) {
        std::vector<MenuRow> rows = menuRows(c.state);
        std::vector<std::int32_t> checked;
        for (const MenuRow& row : rows)
            if (row.checked)
                checked.push_back(row.id);
        EXPECT_EQ(text(rows[0]), c.first) << "paused " << c.state.paused;
        EXPECT_EQ(checked, c.checked) << "intensity " << c.state.intensity << " wind " << c.state.wind
                                      << " run entry " << c.state.runEntry;
    }
}

}  // namespace
