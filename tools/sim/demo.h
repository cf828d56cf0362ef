// The built-in sample desktop: a minute of snow on a few windows that move, change size and
// close, written as PNG frames and an animated preview.
#pragma once

#include <string>

// Writes the frames and the preview into dir (made if missing), prints what it wrote and
// returns the exit code: 0, or 1 when a file could not be written or the preview not made.
int runDemo(const std::string& dir);
