// The tray menu on X11: the app's rows for the current state with dbusmenu's toggle kinds,
// and what choosing one does here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TrayRow {
    std::int32_t command = 0;
    std::string label;        // UTF-8; empty for the separator
    const char* toggle = "";  // "", "checkmark" or "radio"
    bool checked = false;
};

std::vector<TrayRow> trayRows();
// Runs the commands of the rows clicked in one go (a host's group of clicks, or one click) as
// their net effect, so a group costs what its rows do however many clicks it holds: each row
// acts once, at its last click; a row that flips a setting (pause, wind, start at login) acts
// only when clicked an odd number of times, so the autostart entry is written at most once;
// the overlay is shown or hidden once, as the last of them left it.
void chooseRows(const std::vector<std::int32_t>& commands);
