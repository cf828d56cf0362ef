// The Wayland backend of tarnwell (wayland_program.cpp): the layer-shell overlay with sway's or
// KWin's account of the windows, until a quit.
#pragma once

#include "program_options.h"

// The program's exit code.
int runWayland(const ProgramOptions& options);
