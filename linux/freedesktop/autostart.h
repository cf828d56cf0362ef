// Start at login: the user's autostart entry, $XDG_CONFIG_HOME/autostart/tarnwell.desktop.
#pragma once

#include <string>

// The program path as an Exec= value: quoted when it holds a reserved character, then
// escaped as a desktop-entry string, with % doubled.
std::string execValue(const std::string& path);
// Any path as a desktop-entry string value (TryExec=).
std::string stringValue(const std::string& text);

// The entry for the program at path, with the icon the package installs.
std::string autostartEntry(const std::string& path);
// The entry's text says Hidden=true in its [Desktop Entry] group.
bool entryHidden(const std::string& entry);

// The entry exists and is not hidden: read from the file each time, so changes made
// outside the program count.
bool startsAtLogin();

// What the user is told when the entry cannot be written or removed.
inline constexpr const char* startAtLoginFailureText = "Tarnwell could not change the Start at Login setting.";

// Writes the entry for path, or takes it away again: deleted, or Hidden=true when a
// system autostart folder of $XDG_CONFIG_DIRS holds an entry of the same name. False when
// the file could not be written or removed.
bool toggleStartAtLogin(const std::string& path);
