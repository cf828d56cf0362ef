// The Wayland overlay driving the core, for the tests and the bench: the program's poll loop
// (loop.h) over the compositor connection, its frame tick and quit signals, with a scene the
// test chooses.
//   --present-whole     every frame copies and damages every surface whole
//   --window X,Y,W,H    a window the scan sees, in logical coordinates (front to back)
//   --still             nothing moves: no step, every ledge 8 deep in snow, one fixed time
//   --freeze-after N    no frame after the Nth (the canvas stays as it was shown)
//   --dump FILE         SIGUSR1 writes the canvas there once every surface has committed it
// Prints "layout X Y W H" and an "output NAME X Y W H scale S" line per output for every new
// canvas, "buffers NAME W H scale S" whenever a surface gets buffers, "dumped K commits C allocations A" after each dump, "frozen" once frozen and
// committed, and the counts again on SIGTERM or SIGINT.
#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "canvas.h"
#include "canvas_dump.h"
#include "clock.h"
#include "display.h"
#include "hosting.h"
#include "layer_surfaces.h"
#include "loop.h"
#include "paint.h"
#include "world.h"

namespace {

constexpr float stillDepth = 8.0f;

std::vector<Rect> windowsGiven;
bool still = false;
long freezeAfter = 0;
std::string dumpPath;
long framesRun = 0;
int dumps = 0;
bool dumpWanted = false;
bool frozenSaid = false;
bool frameDue = false;  // a tick came while the compositor still held the canvas
int dumpSignal = -1;  // SIGUSR1's signalfd
std::uint64_t previous = 0;
std::uint64_t layoutsShown = 0;

void givenWindows(std::vector<WindowInfo>& windows)
{
    for (std::size_t i = 0; i < windowsGiven.size(); ++i) {
        WindowInfo w;
        w.id = i + 1;
        w.rect = windowsGiven[i];
        w.monitorTop = originY;
        for (const auto& o : wayland.outputs)
            if (o->described && w.rect.left >= o->logical.left && w.rect.left < o->logical.right &&
                w.rect.top >= o->logical.top && w.rect.top < o->logical.bottom)
                w.monitorTop = o->logical.top;
        windows.push_back(w);
    }
}

void printCounts(const char* head)
{
    std::printf("%s commits %llu allocations %llu\n", head, static_cast<unsigned long long>(surfaceCounts.commits),
                static_cast<unsigned long long>(surfaceCounts.allocations));
}

void printBuffers(const char* output, std::int32_t w, std::int32_t h, std::int32_t scale)
{
    std::printf("buffers %s %d %d scale %d\n", output, w, h, scale);
}

void printLayout()
{
    std::printf("layout %d %d %d %d\n", originX, originY, width, height);
    for (const auto& o : wayland.outputs)
        if (o->described && !o->gone)
            std::printf("output %s %d %d %d %d scale %d\n", o->name.c_str(), o->logical.left, o->logical.top,
                        o->logical.right - o->logical.left, o->logical.bottom - o->logical.top, o->scale);
}

// The scan, then every ledge full and every actor resting, painted at one fixed time.
void stillFrame()
{
    scanWindows();
    for (Ledge& ledge : ledges) {
        ledge.snow.assign(static_cast<std::size_t>(columnsFor(std::int64_t{ledge.right} - ledge.left)), stillDepth);
        ledge.actor.wait = 1e9f;
    }
    paint(0);
}

void dump()
{
    dumpWanted = false;
    if (!writeCanvasDump(dumpPath.c_str()))
        return;
    char head[32];
    std::snprintf(head, sizeof head, "dumped %d", ++dumps);
    printCounts(head);
}

bool parseRect(const char* text, Rect& r)
{
    int x, y, w, h;
    if (std::sscanf(text, "%d,%d,%d,%d", &x, &y, &w, &h) != 4 || w <= 0 || h <= 0)
        return false;
    r = Rect{x, y, x + w, y + h};
    return true;
}

void frame()
{
    if (freezeAfter > 0 && framesRun >= freezeAfter)
        return;
    frameDue = !canvasFree();
    if (frameDue)
        return;
    std::uint64_t now = monotonicMs();
    if (still)
        stillFrame();
    else
        runFrame(now, previous);
    previous = now;
    ++framesRun;
}

// The connection's part in the loop, with what the test watches for: a new layout printed,
// a frame that waited for the canvas, a dump once every surface has committed, "frozen"
// once the last frame is shown.
int prepareHost(int& fd, short& events)
{
    if (outputsChanged) {
        rebuildLayout();
        if (surfaceCounts.layouts != layoutsShown) {
            layoutsShown = surfaceCounts.layouts;
            printLayout();
        }
    }
    if (frameDue && canvasFree())
        frame();
    if (dumpWanted && !surfacesPending())
        dump();
    if (freezeAfter > 0 && framesRun >= freezeAfter && !frozenSaid && !surfacesPending()) {
        frozenSaid = true;
        std::printf("frozen\n");
    }
    int timeout = prepareWayland(fd, events);
    if (waylandLost())
        quitLoop();
    return timeout;
}

int prepareDumpSignal(int& fd, short& events)
{
    fd = dumpSignal;
    events = POLLIN;
    return -1;
}

void dispatchDumpSignal(short revents)
{
    signalfd_siginfo info;
    if (revents & POLLIN)
        while (read(dumpSignal, &info, sizeof info) == sizeof info)
            dumpWanted = !dumpPath.empty();
}

}  // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        Rect r;
        if (arg == "--present-whole")
            presentWholeSurfaces = true;
        else if (arg == "--still")
            still = true;
        else if (arg == "--window" && i + 1 < argc && parseRect(argv[i + 1], r))
            windowsGiven.push_back(r), ++i;
        else if (arg == "--freeze-after" && i + 1 < argc)
            freezeAfter = std::strtol(argv[++i], nullptr, 10);
        else if (arg == "--dump" && i + 1 < argc)
            dumpPath = argv[++i];
        else {
            std::fprintf(stderr, "usage: wayland-host [--present-whole] [--still] [--window X,Y,W,H]... "
                                 "[--freeze-after N] [--dump FILE]\n");
            return 2;
        }
    }
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    signal(SIGPIPE, SIG_IGN);
    sigset_t dumpSet;
    sigemptyset(&dumpSet);
    sigaddset(&dumpSet, SIGUSR1);
    sigprocmask(SIG_BLOCK, &dumpSet, nullptr);
    dumpSignal = signalfd(-1, &dumpSet, SFD_CLOEXEC | SFD_NONBLOCK);

    if (!connectWayland())
        return 1;
    std::string missing = missingGlobals();
    if (!missing.empty()) {
        std::fprintf(stderr, "tarnwell: this compositor does not offer %s\n", missing.c_str());
        disconnectWayland();
        return 1;
    }
    windowSource = givenWindows;
    surfaceSized = printBuffers;
    if (dumpSignal < 0 || !startLoop({{prepareHost, dispatchWayland}, frame, [] {}}))
        return 1;
    addLoopSource({prepareDumpSignal, dispatchDumpSignal});
    previous = monotonicMs();
    outputsChanged = true;
    setFrameTimer(true);
    bool polled = runLoop();
    if (waylandLost()) {
        std::fprintf(stderr, "tarnwell: lost the connection to the Wayland compositor\n");
        return 1;
    }
    printCounts("exit");
    dropSurfaces();
    disconnectWayland();
    return polled ? 0 : 1;
}
