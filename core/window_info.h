// The window records a host's window source fills for the scan.
#pragma once

#include <cstdint>
#include <vector>

#include "rect.h"

// A window handle, compared for equality only.
using WindowId = std::uint64_t;

// One top-level window as the platform reports it, front to back.
struct WindowInfo {
    WindowId id = 0;
    bool visible = true;
    bool minimised = false;
    bool taskbar = false;    // the platform's taskbar (or panel): carries snow whatever its other flags
    bool auxiliary = false;  // a tool palette, a transient dialog, one that never takes the focus
    bool child = false;      // drawn inside another window
    bool cloaked = false;
    bool hasRect = true;   // false when neither frame query answers
    Rect rect;             // visible frame, screen coordinates
    bool hasMonitor = true;
    std::int32_t monitorTop = 0;  // top of the window's monitor, screen coordinates (on Linux, of its usable area)
    bool panelAtTop = false;  // a panel flush with its monitor's top: hides what lies behind it, carries no snow
    bool self = false;     // the overlay window itself
};

// Fills the list with the desktop's top-level windows, front to back. The host plugs in
// its window system's list, a script or a test; without one the desktop is empty.
using WindowSource = void (*)(std::vector<WindowInfo>& windows);
