// The tray menu on X11: the shell's rows for the current state with dbusmenu's toggle kinds,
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
void chooseRow(std::int32_t command);
