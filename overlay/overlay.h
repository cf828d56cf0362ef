// State of the overlay program shared by its platform files; all of it belongs to the one
// UI thread.
#pragma once

#include <windows.h>

inline constexpr UINT trayMessage = WM_APP + 1;    // the tray icon's callback
inline constexpr UINT updateMessage = WM_APP + 2;  // the update thread's result

extern HWND overlay;

// Rebuilds the canvas for the current virtual screen and places the window over it.
void resize();
