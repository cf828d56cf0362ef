// Scans the display with the program's window source (after SCANS-BEFORE scans, if given)
// and prints two things: the windows it saw as a driver script (screen, window lines, one
// step and a dump), and the dump of its own world after the same step. Both runs of the core start from seed 1, so
// the driver given the script must print the same dump.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <vector>

#include "canvas.h"
#include "connection.h"
#include "core_glue.h"
#include "dump.h"
#include "hosting.h"
#include "monitors.h"
#include "window_source.h"
#include "world.h"

namespace {

std::vector<WindowInfo> seen;

void rememberScan(std::vector<WindowInfo>& windows)
{
    scanDesktop(windows);
    seen = windows;
}

void writeScript(std::ostream& out)
{
    out << "seed 1\nscreen " << width << ' ' << height << "\ndesktop\n";
    for (const WindowInfo& w : seen) {
        out << "window " << w.id << ' ' << (isTaskbarRecord(w) ? "Shell_TrayWnd" : "x11") << ' ' << w.rect.left << ' '
            << w.rect.top << ' ' << w.rect.right << ' ' << w.rect.bottom;
        if (!w.visible)
            out << " hidden";
        if (w.minimised)
            out << " minimised";
        if (w.toolOrNoActivate)
            out << " tool";
        if (w.cloaked)
            out << " cloaked";
        if (!w.hasRect)
            out << " norect";
        if (w.self)
            out << " self";
        if (w.hasMonitor)
            out << " monitor=" << w.monitorTop;
        else
            out << " nomonitor";
        out << '\n';
    }
    out << "step 0.001\ndump\n";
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
    setScreenLayout(0, 0, screen->width_in_pixels, screen->height_in_pixels, plainCanvas);
    // Scans first, while windows come and go, if asked.
    std::vector<WindowInfo> windows;
    for (long i = argc == 4 ? std::strtol(argv[3], nullptr, 10) : 0; i > 0; --i)
        scanDesktop(windows);
    randomEngine.seed(1);
    windowSource = rememberScan;
    advance(0.001f);

    std::ofstream script(argv[1]);
    writeScript(script);
    std::ofstream dump(argv[2]);
    dumpWorld(dump);
    disconnectDisplay();
    return script && dump ? 0 : 1;
}
