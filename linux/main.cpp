// tarnwell: reads what it is asked, picks the display backend (loop.h's one loop runs
// either) and hands over to it.
#include <signal.h>

#include <cstdio>

#include "loop.h"
#include "program_options.h"
#include "wayland_program.h"
#include "x11_program.h"

namespace {

// --selftest-readback N and --selftest-dump N FILE are the tests' own switches (readback.h,
// the Wayland main.cpp) and not listed.
int usage()
{
    std::fprintf(stderr, "usage: tarnwell [--quit | --present-whole] [--display-backend=x11|wayland]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    // A write to a server that went away must end in the backend's message, not in SIGPIPE.
    signal(SIGPIPE, SIG_IGN);
    ProgramOptions options;
    if (!readProgramOptions(argc, argv, options))
        return usage();
    // From here on a quit signal waits for the loop, which ends the program as it does
    // later on; --quit runs no loop, and a signal ends it as it ends any short command.
    if (!options.quit && !takeQuitSignals())
        return 1;
    return chosenDisplay(options) == DisplayChoice::wayland ? runWayland(options) : runX11(options);
}
