// tarnwell: reads what it is asked, picks the display host from the table of hosts
// (display_hosts.h; loop.h's one loop runs each) and hands over to it.
#include <signal.h>

#include <cstdio>

#include "display_hosts.h"
#include "loop.h"
#include "program_options.h"

namespace {

// --selftest-readback N and --selftest-dump N FILE are the tests' own switches (readback.h,
// wayland_program.cpp) and not listed.
void usage(std::FILE* to)
{
    std::fprintf(to, "usage: tarnwell [--help | --quit | --present-whole] [--display-backend=gnome|wayland|x11]\n");
}

}  // namespace

int main(int argc, char** argv)
{
    // A write to a server that went away must end in the backend's message, not in SIGPIPE.
    signal(SIGPIPE, SIG_IGN);
    ProgramOptions options;
    if (!readProgramOptions(argc, argv, options)) {
        usage(stderr);
        return 2;
    }
    if (options.help) {
        usage(stdout);
        return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
    }
    const DisplayHost* host = chosenDisplayHost(options);
    if (host == nullptr) {
        usage(stderr);
        return 2;
    }
    // From here on a quit signal waits for the loop, which ends the program as it does
    // later on; --quit runs no loop, and a signal ends it as it ends any short command.
    if (!options.quit && !takeQuitSignals())
        return 1;
    return host->run(options);
}
