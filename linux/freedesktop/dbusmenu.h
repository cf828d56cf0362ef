// The tray item's menu, exported as com.canonical.dbusmenu: the host draws it, we answer
// for its layout and run what is clicked.
#pragma once

inline constexpr const char* menuPath = "/MenuBar";

bool exportMenu();
// Reads the rows again and tells the host what changed: the changed labels and check marks,
// or a new layout when rows came or went.
void refreshMenu();
