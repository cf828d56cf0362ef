// The tray menu's rows for the current state, and what choosing one does.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TrayRow {
    std::int32_t command = 0;
    std::string label;       // UTF-8; empty for the separator
    const char* toggle = "";  // "", "checkmark" or "radio"
    bool checked = false;
};

std::vector<TrayRow> trayRows();
void runCommand(std::int32_t command);
