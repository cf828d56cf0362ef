// The X11 backend of tarnwell (x11_program.cpp): the overlay on $DISPLAY until a quit.
#pragma once

#include "program_options.h"

// The program's exit code.
int runX11(const ProgramOptions& options);
