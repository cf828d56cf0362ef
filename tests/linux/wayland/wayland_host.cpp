// The Wayland overlay driving the core, for the tests and the bench: one poll loop over the
// compositor connection, a 33 ms frame tick and the signals, with a scene the test chooses.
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
#include <sys/timerfd.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "canvas.h"
#include "display.h"
#include "hosting.h"
#include "layer_surfaces.h"
#include "paint.h"
#include "world.h"

namespace {

constexpr long framePeriod = 33;  // ms
constexpr float stillDepth = 8.0f;

std::vector<Rect> windowsGiven;
bool still = false;
long freezeAfter = 0;
std::string dumpPath;
long framesRun = 0;
int dumps = 0;
bool dumpWanted = false;
bool frozenSaid = false;

std::uint64_t monotonicMs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<std::uint64_t>(t.tv_sec) * 1000u + static_cast<std::uint64_t>(t.tv_nsec) / 1000000u;
}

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
    FILE* f = std::fopen(dumpPath.c_str(), "wb");
    if (!f) {
        std::perror(dumpPath.c_str());
        return;
    }
    std::fprintf(f, "tarnwell-canvas %d %d %d %d\n", width, height, originX, originY);
    if (pixels)
        std::fwrite(pixels, 4, static_cast<std::size_t>(width) * static_cast<std::size_t>(height), f);
    std::fclose(f);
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
    sigset_t signals;
    sigemptyset(&signals);
    for (int s : {SIGTERM, SIGINT, SIGUSR1})
        sigaddset(&signals, s);
    sigprocmask(SIG_BLOCK, &signals, nullptr);
    int signalFd = signalfd(-1, &signals, SFD_CLOEXEC | SFD_NONBLOCK);
    int frameTimer = timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK);
    itimerspec period{};
    period.it_interval.tv_nsec = period.it_value.tv_nsec = framePeriod * 1000000L;
    timerfd_settime(frameTimer, 0, &period, nullptr);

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
    std::uint64_t previous = monotonicMs();
    std::uint64_t layoutsShown = 0;
    bool quitting = false;
    outputsChanged = true;
    while (!quitting && !waylandLost()) {
        if (outputsChanged) {
            rebuildLayout();
            if (surfaceCounts.layouts != layoutsShown) {
                layoutsShown = surfaceCounts.layouts;
                printLayout();
            }
        }
        if (dumpWanted && !surfacesPending())
            dump();
        if (freezeAfter > 0 && framesRun >= freezeAfter && !frozenSaid && !surfacesPending()) {
            frozenSaid = true;
            std::printf("frozen\n");
        }
        pollfd fds[3] = {{-1, 0, 0}, {frameTimer, POLLIN, 0}, {signalFd, POLLIN, 0}};
        prepareWayland(fds[0].fd, fds[0].events);
        if (poll(fds, 3, -1) < 0 && errno != EINTR)
            break;
        dispatchWayland(fds[0].revents);
        signalfd_siginfo info;
        while (read(signalFd, &info, sizeof info) == sizeof info) {
            if (info.ssi_signo == SIGUSR1)
                dumpWanted = !dumpPath.empty();
            else
                quitting = true;
        }
        std::uint64_t expirations;
        if (read(frameTimer, &expirations, sizeof expirations) > 0 && (freezeAfter == 0 || framesRun < freezeAfter)) {
            std::uint64_t now = monotonicMs();
            if (still)
                stillFrame();
            else
                runFrame(now, previous);
            previous = now;
            ++framesRun;
        }
    }
    if (waylandLost()) {
        std::fprintf(stderr, "tarnwell: lost the connection to the Wayland compositor\n");
        return 1;
    }
    printCounts("exit");
    dropSurfaces();
    disconnectWayland();
    return 0;
}
