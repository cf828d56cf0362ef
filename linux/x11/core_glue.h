// The X11 program's calls into the portable core, all in one place: a new screen layout,
// the presentation of what a frame changed, and how the window source's taskbar answer
// reaches the scan.
#pragma once

#include <cstdint>

#include "world.h"

// Plugs the window source and the presentation into the core.
void connectCore();

// A root of w x h: a new canvas (the world is emptied); false when none could be made.
bool newScreen(std::int32_t w, std::int32_t h);

// The window source's answer that a window is a panel or dock, which carries snow.
void markTaskbar(WindowInfo& window);
bool isTaskbarRecord(const WindowInfo& window);
