/*
 * Carries out one tray command on the pause state and the snow world, then returns the single step
 * left to the host, such as showing the overlay.
 */
#include "menu_commands.h"

#include "commands.h"
#include "menu.h"
#include "pause.h"

HostStep runCommand(std::int32_t command, std::uint64_t now)
{
    switch (command) {
    case pauseCommand:
        if (paused) {
            resumeSnow(now);
            return HostStep::showOverlay;
        }
        pauseSnow(now);
        return HostStep::hideOverlay;
    case lightCommand:
    case steadyCommand:
    case stormCommand:
        // The level ids are 100 plus the level, so stormCommand, 103, sets level 3.
        setLevel(command - 100);
        resumeSnow(now);
        return HostStep::showOverlay;
    case windCommand:
        toggleWind();
        return HostStep::none;
    case snowploughsCommand:
        resumeSnow(now);
        sendSnowploughs();
        return HostStep::showOverlay;
    case santaCommand:
        resumeSnow(now);
        sendSanta();
        return HostStep::showOverlay;
    case clearCommand:
        clearSnow();
        return HostStep::none;
    case startupCommand:
        return HostStep::toggleStartup;
    case updateCommand:
        return HostStep::checkForUpdates;
    case quitCommand:
        return HostStep::quit;
    }
    // Reached by noCommand, from a dismissed menu, and by any id without a case; neither changes
    // anything.
    return HostStep::none;
}
