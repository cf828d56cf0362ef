// What tarnwell's command line and environment ask for, read once by the entry and handed
// to the display backend it chose.
#pragma once

struct ProgramOptions {
    bool help = false;          // --help: the usage, on standard output
    bool quit = false;          // --quit: ask the running one to quit
    bool presentWhole = false;  // --present-whole: the measurement switch
    long readbackAfter = 0;     // --selftest-readback N: the tests' check after N frames (X11)
    // --selftest-dump N FILE: after N frames the world stops and, once shown, the canvas is
    // written to FILE for the tests' shots to be held against (Wayland); when it cannot be,
    // the program says so and ends with 1
    long dumpAfter = 0;
    const char* dumpPath = nullptr;
    // --display-backend=NAME, else TARNWELL_BACKEND: the display host asked for, null for
    // the one the session offers; displayFrom says which of the two named it
    const char* display = nullptr;
    const char* displayFrom = nullptr;
};

// False when the arguments make no sense; the caller then prints the usage. The display
// host's name is checked by the caller, which knows the hosts.
bool readProgramOptions(int argc, char** argv, ProgramOptions& options);
