// What the tray host must be told when the menu's rows change: dbusmenu signals new labels
// and check marks item by item, but rows that came, went or changed kind only as a new layout.
#pragma once

#include <cstdint>
#include <vector>

#include "tray_menu.h"

struct MenuDiff {
    bool layout = false;                // a new layout, under the next revision
    std::vector<std::int32_t> changed;  // else the items (ids from 1) whose label or check mark changed
};

MenuDiff menuDiff(const std::vector<TrayRow>& shown, const std::vector<TrayRow>& now);
