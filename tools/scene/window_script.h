// A window source's records written as a driver script: seed 1, the screen, the windows
// front to back, one step and a dump. Given to tarnwell-sim, the script must make the same
// world as the core that scanned the records.
#pragma once

#include <ostream>
#include <vector>

#include "screen.h"
#include "world.h"

// `className` stands for every window that is no taskbar; taskbars get the driver's class.
void writeWindowScript(std::ostream& out, const Rect& screen, const std::vector<WindowInfo>& windows,
                       const char* className);
