/*
 * Carries out a menu choice on the snow and the pause state, then returns the one step left to the
 * host.
 */
#include "menu_commands.h"

#include "commands.h"
#include "menu.h"
#include "pause.h"

HostAction runCommand(std::int32_t command, std::uint64_t now)
{
    switch (command) {
    case pauseCommand:
        if (paused) {
            resumeSnow(now);
            return HostAction::showOverlay;
        }
        pauseSnow(now);
        return HostAction::hideOverlay;
    case lightCommand:
    case steadyCommand:
    case stormCommand:
        // stormCommand is 103 and so sets level 3; a new level's id must keep this offset.
        setLevel(command - 100);
        resumeSnow(now);
        return HostAction::showOverlay;
    case windCommand:
        toggleWind();
        return HostAction::none;
    case snowploughsCommand:
        // While paused no frame runs, so without this the ploughs would have no frames to move in.
        resumeSnow(now);
        sendSnowploughs();
        return HostAction::showOverlay;
    case santaCommand:
        resumeSnow(now);
        sendSanta();
        return HostAction::showOverlay;
    case clearCommand:
        clearSnow();
        return HostAction::none;
    case startupCommand:
        return HostAction::toggleStartup;
    case updateCommand:
        return HostAction::checkForUpdates;
    case quitCommand:
        return HostAction::quit;
    }
    // Reached by noCommand and by ids outside the enum, as the switch has no default.
    return HostAction::none;
}
