// sway's account of the windows: its IPC tree (get_tree) read into the core's window
// records, front to back.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "window_info.h"

struct SwayView {
    std::vector<WindowInfo> windows;  // front to back
    bool activeFullScreen = false;    // the focused window is full screen
};

// Reads one get_tree answer; `ownPid` marks this program's own surfaces. False, with a
// one-line reason, when the text is no tree at all (or nests deeper than sway's trees);
// nodes that make no sense are skipped.
bool readSwayTree(std::string_view json, std::int64_t ownPid, SwayView& view, std::string& error);
