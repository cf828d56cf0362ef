// The overlay window, which the platform files share, and the messages it receives from
// the tray icon and the update thread. All of it belongs to the one UI thread.
#pragma once

#include <windows.h>

inline constexpr UINT trayMessage = WM_APP + 1;    // the tray icon's callback
inline constexpr UINT updateMessage = WM_APP + 2;  // the update thread's result

extern HWND overlay;
