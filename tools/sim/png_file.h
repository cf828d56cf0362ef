// The canvas as a PNG file, alone or over a plain drawing of the desktop beneath it.
#pragma once

#include <string>
#include <vector>

#include "world.h"

// Writes the width x height canvas as 8-bit RGBA: straight alpha, or, with backdrop, opaque
// over the desktop's background, its visible windows (front to back in `desktop`, in screen
// coordinates) and its taskbars. False when there is no canvas or the file cannot be written.
bool writePng(const std::string& path, const std::vector<WindowInfo>& desktop, bool backdrop);
