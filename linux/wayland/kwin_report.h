// KWin's account of the windows: the JSON text that kwin_windows.js sends on every change,
// read into the core's window records, front to back.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "window_info.h"

struct KWinView {
    std::vector<WindowInfo> windows;  // front to back
    bool activeFullScreen = false;    // the active window is full screen
};

// Reads one report; `ownPid` marks this program's own surfaces. False, with a one-line
// reason, when the text is no report; windows that make no sense are skipped.
bool readKWinReport(std::string_view json, std::int64_t ownPid, KWinView& view, std::string& error);

// The record's id for KWin's window id (a UUID string): stable, never 0, below 2^63.
WindowId kwinWindowId(std::string_view internalId);
