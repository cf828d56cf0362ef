// Reads a Wayland compositor's windows with the program's own source and prints what the
// X11 scan test prints: the records as a driver script and the dump of the core's world
// after one step from seed 1, which the driver given the script must repeat byte for byte;
// on standard output, whether the active window is full screen.
//   wayland-windows-dump sway|kwin SCRIPT-OUT DUMP-OUT
// With --follow SECONDS instead of the two files it scans every 0.35 s for that long and
// prints the window lines whenever they change, so a test can watch a window move.
#include <poll.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "display.h"
#include "dump.h"
#include "hosting.h"
#include "kwin_windows.h"
#include "sway_windows.h"
#include "window_script.h"
#include "world.h"

namespace {

struct Source {
    bool (*connect)(std::string& error);
    void (*disconnect)();
    int (*prepare)(int& fd, short& events);
    void (*dispatch)(short revents);
    WindowSource scan;
    bool (*fullScreen)();
};

// KWin's reports come over the session bus, which this tool serves as the program's loop does.
sd_bus* bus = nullptr;

bool connectBusAndKWin(std::string& error)
{
    if (sd_bus_open_user(&bus) < 0) {
        error = "no session bus";
        return false;
    }
    return connectKWin(bus, error);
}

void disconnectKWinAndBus()
{
    disconnectKWin();
    bus = sd_bus_flush_close_unref(bus);
}

// The bus, and the source's reading of what it brought.
int busPrepare(int& fd, short& events)
{
    int reading = kwinPrepare(fd, events);
    fd = sd_bus_get_fd(bus);
    events = static_cast<short>(sd_bus_get_events(bus));
    // The bus's own timeouts are short-lived calls this tool does not make.
    return reading >= 0 && reading < 50 ? reading : 50;
}

void busDispatch(short revents)
{
    while (sd_bus_process(bus, nullptr) > 0) {
    }
    kwinDispatch(revents);
}

const Source sway{connectSway, disconnectSway, swayPrepare, swayDispatch, listSwayWindows, swayFullScreenActive};
const Source kwin{connectBusAndKWin, disconnectKWinAndBus, busPrepare, busDispatch, listKWinWindows, kwinFullScreenActive};
const Source* source = nullptr;
std::vector<WindowInfo> seen;

void rememberScan(std::vector<WindowInfo>& windows)
{
    source->scan(windows);
    seen = windows;
}

// The box around the compositor's outputs, as the program's own Wayland connection sees them;
// empty when there is no connection.
Rect layout()
{
    Rect box;
    if (!connectWayland())
        return box;
    for (const auto& o : wayland.outputs)
        if (o->described && !o->gone)
            box = unite(box, o->logical);
    disconnectWayland();
    return box;
}

// Runs the source's part of a poll loop for about `ms` milliseconds.
void serve(long ms)
{
    timespec start{}, now{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    for (;;) {
        clock_gettime(CLOCK_MONOTONIC, &now);
        long left = ms - ((now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000);
        if (left <= 0)
            return;
        pollfd p{};
        int limit = source->prepare(p.fd, p.events);
        int wait = limit < 0 ? static_cast<int>(left) : std::min(limit, static_cast<int>(left));
        int ready = poll(&p, p.fd >= 0 ? 1 : 0, wait);
        source->dispatch(ready > 0 ? p.revents : 0);
    }
}

std::string windowLines()
{
    std::ostringstream script;
    std::vector<WindowInfo> windows;
    source->scan(windows);
    // Only the window lines are kept: no layout needed.
    writeWindowScript(script, Rect{}, windows, "wayland");
    std::string lines;
    std::istringstream in(script.str());
    for (std::string line; std::getline(in, line);)
        if (line.rfind("window ", 0) == 0)
            lines += line + '\n';
    return lines;
}

}  // namespace

int main(int argc, char** argv)
{
    bool follow = argc == 4 && std::strcmp(argv[2], "--follow") == 0;
    if (argc != 4 || (std::strcmp(argv[1], "sway") != 0 && std::strcmp(argv[1], "kwin") != 0)) {
        std::fprintf(stderr, "usage: wayland-windows-dump sway|kwin SCRIPT-OUT DUMP-OUT | --follow SECONDS\n");
        return 2;
    }
    source = std::strcmp(argv[1], "sway") == 0 ? &sway : &kwin;
    std::string error;
    if (!source->connect(error)) {
        std::fprintf(stderr, "wayland-windows-dump: %s\n", error.c_str());
        return 1;
    }
    if (follow) {
        constexpr long scanPeriod = 350;
        std::string last;
        for (long left = std::strtol(argv[3], nullptr, 10) * 1000; left > 0; left -= scanPeriod) {
            std::string lines = windowLines();
            if (lines != last)
                std::cout << "scan fullscreen=" << source->fullScreen() << '\n' << lines << std::flush;
            last = lines;
            serve(scanPeriod);
        }
        source->disconnect();
        return 0;
    }

    Rect screen = layout();
    setScreenLayout(screen.left, screen.top, screen.right - screen.left, screen.bottom - screen.top, plainCanvas);
    randomEngine.seed(1);
    windowSource = rememberScan;
    advance(0.001f);
    std::ofstream script(argv[2]);
    writeWindowScript(script, screen, seen, "wayland");
    std::ofstream dump(argv[3]);
    dumpWorld(dump);
    std::cout << "fullscreen=" << source->fullScreen() << '\n';
    source->disconnect();
    return script && dump ? 0 : 1;
}
