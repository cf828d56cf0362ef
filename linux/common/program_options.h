// What tarnwell's command line and environment ask for, read once by the entry and handed
// to the display backend it chose.
#pragma once

enum class DisplayChoice { session, x11, wayland };

struct ProgramOptions {
    bool quit = false;          // --quit: ask the running one to quit
    bool presentWhole = false;  // --present-whole: the measurement switch
    long readbackAfter = 0;     // --selftest-readback N: the tests' check after N frames (X11)
    // --selftest-dump N FILE: after N frames the world stops and, once shown, the canvas is
    // written to FILE for the tests' shots to be held against (Wayland); when it cannot be,
    // the program says so and ends with 1
    long dumpAfter = 0;
    const char* dumpPath = nullptr;
    // --display-backend=x11|wayland, else TARNWELL_BACKEND, else the session's type
    DisplayChoice display = DisplayChoice::session;
};

// False, with the reason on standard error, when the arguments or TARNWELL_BACKEND make no
// sense; the caller then prints the usage.
bool readProgramOptions(int argc, char** argv, ProgramOptions& options);
// The backend to run: the one asked for, else Wayland in a Wayland session (WAYLAND_DISPLAY
// set or XDG_SESSION_TYPE=wayland), else X11.
DisplayChoice chosenDisplay(const ProgramOptions& options);
