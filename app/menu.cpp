/*
 * Builds the whole menu afresh from the state passed in, so a host needs new rows after a change.
 */
#include "menu.h"

std::vector<MenuRow> menuRows(const MenuState& state, const char* startupLabel)
{
    // One level is checked for an intensity of 1 to 3, none otherwise. Labels are kept as
    // pointers, so startupLabel's text must outlive the rows.
    return {
        {pauseCommand, state.paused ? "Resume Snow" : "Pause Snow", false},
        {lightCommand, "Light Flurries", state.intensity == 1},
        {steadyCommand, "Steady Snow", state.intensity == 2},
        {stormCommand, "Snowstorm", state.intensity == 3},
        {windCommand, "Wind", state.wind},
        {noCommand, nullptr, false},
        {snowploughsCommand, "Send Snowploughs", false},
        {santaCommand, "Send Santa", false},
        {clearCommand, "Clear Snow", false},
        {startupCommand, startupLabel, state.startEntry},
        {updateCommand, "Check for Updates...", false},
        {quitCommand, "Quit Tarnwell", false},
    };
}
