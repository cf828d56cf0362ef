// The desktop's top-level windows for the snow scan, from EnumWindows.
#pragma once

#include <vector>

#include "window_info.h"

// A WindowSource: every top-level window, front to back.
void listWindows(std::vector<WindowInfo>& windows);
