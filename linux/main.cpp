// tarnwell: reads what it is asked, picks the display host from the table of hosts
// (display_hosts.h; loop.h's one loop runs each) and hands over to it.
#include <signal.h>

#include <cstdio>

#include "display_hosts.h"
#include "program_options.h"

namespace {

// --selftest-readback N and --selftest-dump N FILE are the tests' own switches (readback.h,
// the Wayland main.cpp) and not listed.
int usage()
{
    std::fprintf(stderr, "usage: tarnwell [--quit | --present-whole] [--display-backend=gnome|wayland|x11]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    ProgramOptions options;
    if (!readProgramOptions(argc, argv, options))
        return usage();
    const DisplayHost* host = chosenDisplayHost(options);
    if (host == nullptr)
        return usage();
    // A write to a server that went away must end in the backend's message, not in SIGPIPE.
    signal(SIGPIPE, SIG_IGN);
    return host->run(options);
}
