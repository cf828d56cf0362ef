// The rows of the tray menu for a given state, the same on every platform; the host turns
// them into its own menu.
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
    bool startEntry = false;  // the program starts with the session (the Run value, the autostart entry)
};

struct MenuRow {
    std::int32_t id = noCommand;
    const char* label = nullptr;  // UTF-8, the exact text; null for the separator
    bool checked = false;
};

// Top to bottom. `startupLabel` is the host's name for starting with the session ("Start
// with Windows", "Start at Login").
std::vector<MenuRow> menuRows(const MenuState& state, const char* startupLabel);
