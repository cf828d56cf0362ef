// What each menu command does: the world's part and the pause state here, the rest left to
// the host in one action.
#pragma once

#include <cstdint>

enum class HostAction {
    none,
    showOverlay,     // the command resumed the snow
    hideOverlay,     // the command paused it
    toggleStartup,   // flip the start-up entry, deciding from the entry as it is now; on
                     // failure tell the user in the platform's words
    checkForUpdates, // a manual update check
    quit,
};

// Runs the menu command with this id (MenuCommand) at `now` (the host's monotonic clock, in
// milliseconds). Pause flips the pause state; a level, "Send Snowploughs" and "Send Santa"
// resume the snow first; "Wind" and "Clear Snow" leave it as it is; an unknown id, or none,
// does nothing.
HostAction runCommand(std::int32_t command, std::uint64_t now);

// What the Windows program tells the user when the Run value cannot be changed, UTF-8.
inline constexpr const char* startupFailureText = "Windows could not update the startup setting.";
