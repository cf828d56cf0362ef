// A desktop of plain window records, front to back, for hosts that are no platform.
#pragma once

#include <vector>

#include "world.h"

extern std::vector<WindowInfo> scriptedDesktop;

// A WindowSource serving scriptedDesktop as it stands.
void serveScriptedDesktop(std::vector<WindowInfo>& windows);

// A visible window with this frame (screen coordinates) on a monitor whose top is the
// screen's.
WindowInfo makeWindow(WindowId id, Rect rect, bool taskbar = false);
