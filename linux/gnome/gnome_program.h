// The GNOME host of tarnwell (gnome_host.cpp): the snow shown by the shell extension
// (extension/) until a quit.
#pragma once

#include "program_options.h"

// GNOME Shell runs this session.
bool gnomeSession();
// The program's exit code.
int runGnome(const ProgramOptions& options);
