// The desktop's top-level windows for the snow scan, from EnumWindows.
#pragma once

#include <vector>

#include "world.h"

// A WindowSource: every top-level window, front to back.
void listWindows(std::vector<WindowInfo>& windows);
