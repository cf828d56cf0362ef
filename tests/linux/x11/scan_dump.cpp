// Scans the display with the program's window source (after SCANS-BEFORE scans, if given)
// and prints two things: the windows it saw as a driver script (screen, window lines, one
// step and a dump), and the dump of its own world after the same step. Both runs of the core start from seed 1, so
// the driver given the script must print the same dump. On standard output: how many
// requests that scan sent to the X server.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <vector>

#include "canvas.h"
#include "connection.h"
#include "dump.h"
#include "hosting.h"
#include "monitors.h"
#include "window_script.h"
#include "window_source.h"
#include "world.h"

namespace {

std::vector<WindowInfo> seen;
unsigned int requests = 0;

// The sequence number of a request sent now: what came before it is counted by it.
unsigned int nextSequence()
{
    unsigned int sequence = xcb_get_input_focus(x11.connection).sequence;
    xcb_discard_reply(x11.connection, sequence);
    return sequence;
}

void rememberScan(std::vector<WindowInfo>& windows)
{
    unsigned int before = nextSequence();
    listWindows(windows);
    requests = nextSequence() - before - 1;
    seen = windows;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: x11-scan-dump SCRIPT-OUT DUMP-OUT [SCANS-BEFORE]\n");
        return 2;
    }
    if (!connectDisplay())
        return 1;
    watchScreenChanges();
    setScreenLayout(0, 0, x11.screen->width_in_pixels, x11.screen->height_in_pixels, plainCanvas);
    // Scans first, while windows come and go, if asked.
    std::vector<WindowInfo> windows;
    for (long i = argc == 4 ? std::strtol(argv[3], nullptr, 10) : 0; i > 0; --i)
        listWindows(windows);
    randomEngine.seed(1);
    windowSource = rememberScan;
    advance(0.001f);

    std::ofstream script(argv[1]);
    writeWindowScript(script, Rect{0, 0, width, height}, seen, "x11");
    std::ofstream dump(argv[2]);
    dumpWorld(dump);
    std::printf("requests=%u\n", requests);
    disconnectDisplay();
    return script && dump ? 0 : 1;
}
