/*
 * Builds the tray menu as plain data from the given state: pausing changes a label, the other
 * settings set check marks, and comparing intensity with each level checks at most one of the
 * three.
 */
#include "menu.h"

std::vector<MenuRow> menuRows(const MenuState& state)
{
    return {
        {pauseCommand, state.paused ? L"Resume Snow" : L"Pause Snow", false},
        {lightCommand, L"Light Flurries", state.intensity == 1},
        {steadyCommand, L"Steady Snow", state.intensity == 2},
        {stormCommand, L"Snowstorm", state.intensity == 3},
        {windCommand, L"Wind", state.wind},
        {noCommand, nullptr, false},
        {snowploughsCommand, L"Send Snowploughs", false},
        {santaCommand, L"Send Santa", false},
        {clearCommand, L"Clear Snow", false},
        {startupCommand, L"Start with Windows", state.runEntry},
        {updateCommand, L"Check for Updates...", false},
        {quitCommand, L"Quit Tarnwell", false},
    };
}
