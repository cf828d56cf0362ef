// The snow scan's window source on X11: the window manager's clients, front to back, each
// described as the core's window record.
#pragma once

#include <vector>

#include "window_info.h"

// A WindowSource: every client window, front to back. Windows that vanish while they are
// described are left out; properties that do not parse count as absent.
void listWindows(std::vector<WindowInfo>& windows);
