// The display hosts tarnwell can run on, tried in order: each says whether this session
// offers it and runs the program there until a quit. A new host is one more row.
#pragma once

#include "program_options.h"

struct DisplayHost {
    const char* name;  // as --display-backend= and TARNWELL_BACKEND name it
    bool (*offered)();
    int (*run)(const ProgramOptions& options);  // the program's exit code
};

// The host named, or null.
const DisplayHost* displayHostNamed(const char* name);
// The host asked for by name, else the first this session offers (the last row offers
// itself always); null, with the reason on standard error, when the name is unknown.
const DisplayHost* chosenDisplayHost(const ProgramOptions& options);
