// The tray item's menu, exported as com.canonical.dbusmenu: the host draws it, we answer
// for its layout and run what is clicked.
#pragma once

inline constexpr const char* menuPath = "/MenuBar";

bool exportMenu();
