// The rows of the tray menu for a given state. Portable, so the rows can be checked without
// Windows; tray.cpp turns them into a popup menu.
#pragma once

#include <cstdint>
#include <vector>

// Command ids of the menu items.
enum MenuCommand : std::int32_t {
    noCommand = 0,  // the menu was dismissed; also the separator's id
    pauseCommand = 1,
    windCommand = 2,
    snowploughsCommand = 3,
    clearCommand = 4,
    quitCommand = 5,
    startupCommand = 6,
    santaCommand = 7,
    updateCommand = 8,
    lightCommand = 101,  // the levels are 100 + level
    steadyCommand = 102,
    stormCommand = 103,
};

struct MenuState {
    bool paused = false;
    std::int32_t intensity = 2;
    bool wind = true;
    bool runEntry = false;  // the Run value exists
};

struct MenuRow {
    std::int32_t id = noCommand;
    const wchar_t* text = nullptr;  // null for the separator
    bool checked = false;
};

// Top to bottom.
std::vector<MenuRow> menuRows(const MenuState& state);
