// A long run of the world on a churning desktop: windows open, move, resize and close every
// second, taskbars come and go, menu commands arrive at random moments and the display
// changes now and then. Everything comes from one seed, so a failure can be replayed. After
// every step the world's promises are checked; every simulated hour the process's memory is
// reported, which must stay flat.
//
//   tarnwell-soak [--seed N] [--minutes M | --hours H] [--twice]
//
// --twice runs the scene a second time and fails unless both runs end in the same world.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "canvas.h"
#include "commands.h"
#include "digest.h"
#include "hosting.h"
#include "invariants.h"
#include "paint.h"
#include "scripted_desktop.h"
#include "tick.h"
#include "world.h"

namespace {

constexpr std::int64_t stepsPerSecond = 30;
constexpr std::int64_t stepsPerHour = stepsPerSecond * 3600;

struct Screen {
    std::int32_t x, y, w, h;
};

// Window edges far out in the 32-bit range must not overflow while the desktop churns.
std::int32_t shifted(std::int32_t v, std::int64_t by)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v + by, INT32_MIN, INT32_MAX));
}

// Single monitors, side by side with a negative origin, stacked, huge, tiny and none at all.
const Screen screens[] = {
    {0, 0, 1600, 900},     {0, 0, 1920, 1080},     {-1280, 0, 3200, 1024}, {0, -1080, 1920, 2160},
    {0, 0, 3840, 1080},    {-2560, -200, 5120, 1640}, {0, 0, 640, 480},    {0, 0, 0, 0},
    {100, 100, 1024, 768}, {0, 0, 7680, 2160},
};

// The scripted desktop, front to back, and the generator that churns it.
struct Desktop {
    std::vector<WindowInfo>& windows = scriptedDesktop;
    std::mt19937 random;
    WindowId nextId = 1;
    Screen screen{};

    std::int32_t between(std::int32_t low, std::int32_t high)  // inclusive
    {
        return std::uniform_int_distribution<std::int32_t>(low, high)(random);
    }
    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(random) < p; }

    Rect randomRect()
    {
        Screen s = screen.w > 0 ? screen : Screen{0, 0, 1600, 900};
        std::int32_t w = chance(0.05) ? between(10, 60) : chance(0.1) ? between(s.w / 2, s.w + 200) : between(42, s.w / 3);
        std::int32_t h = chance(0.05) ? between(5, 30) : between(23, s.h / 2);
        std::int32_t left = between(s.x - w / 2, s.x + s.w - w / 4);
        std::int32_t top = chance(0.1) ? s.y : between(s.y - 40, s.y + s.h - 10);
        return {left, top, left + w, top + h};
    }

    WindowInfo randomWindow()
    {
        WindowInfo window;
        window.id = chance(0.02) && !windows.empty() ? windows[0].id : nextId++;  // now and then a reused id
        window.rect = randomRect();
        window.auxiliary = chance(0.05);
        window.child = chance(0.02);
        window.cloaked = chance(0.03);
        window.hasRect = !chance(0.02);
        window.hasMonitor = !chance(0.05);
        window.monitorTop = screen.y;
        return window;
    }

    void taskbars()
    {
        if (screen.w <= 0)
            return;
        WindowInfo bar;
        bar.id = nextId++;
        bar.taskbar = true;
        bar.auxiliary = true;
        bar.monitorTop = screen.y;
        bar.rect = {screen.x, screen.y + screen.h - 48, screen.x + screen.w, screen.y + screen.h};
        windows.push_back(bar);
        if (screen.w > 3000) {
            bar.id = nextId++;
            bar.rect.left = screen.x + screen.w / 2;
            windows.push_back(bar);
        }
    }

    // One second's worth of changes.
    void churn()
    {
        int events = between(1, 6);
        for (int e = 0; e < events; ++e) {
            int what = between(0, 99);
            std::size_t count = windows.size();
            std::size_t at = count > 0 ? static_cast<std::size_t>(between(0, static_cast<std::int32_t>(count) - 1)) : 0;
            if (count > 60 && what < 30) {
                windows.erase(windows.begin() + static_cast<std::ptrdiff_t>(at));
            } else if (what < 20 || count < 10) {
                windows.insert(windows.begin() + static_cast<std::ptrdiff_t>(chance(0.7) ? 0 : at), randomWindow());
            } else if (what < 36) {
                windows.erase(windows.begin() + static_cast<std::ptrdiff_t>(at));
            } else if (what < 55) {
                Rect& r = windows[at].rect;
                std::int32_t dx = between(-300, 300), dy = between(-200, 200);
                r = {shifted(r.left, dx), shifted(r.top, dy), shifted(r.right, dx), shifted(r.bottom, dy)};
            } else if (what < 70) {
                Rect& r = windows[at].rect;
                if (chance(0.5))
                    r.bottom = shifted(r.top, between(10, 1200));
                else
                    r.right = shifted(r.left, between(10, 2500));
            } else if (what < 80) {
                WindowInfo front = windows[at];
                windows.erase(windows.begin() + static_cast<std::ptrdiff_t>(at));
                windows.insert(windows.begin(), front);
            } else if (what < 86) {
                windows[at].minimised = !windows[at].minimised;
            } else if (what < 90) {
                windows[at].visible = !windows[at].visible;
            } else if (what < 93) {
                windows[at].cloaked = !windows[at].cloaked;
            } else if (what < 96) {
                // A maximised window: its frame starts at the monitor's top.
                if (screen.w > 0)
                    windows[at].rect = {screen.x, screen.y, screen.x + screen.w, screen.y + screen.h - 48};
            } else if (what < 98) {
                // A far-flung rectangle, as a broken or off-screen window may report.
                const std::int32_t big = 2147483647;
                windows[at].rect = {between(-big, big / 2), between(-big, big / 2), big, big};
            } else {
                // Explorer restarts: the taskbars vanish and come back with new handles.
                for (std::size_t i = windows.size(); i-- > 0;)
                    if (windows[i].taskbar)
                        windows.erase(windows.begin() + static_cast<std::ptrdiff_t>(i));
                taskbars();
            }
        }
    }
};

Desktop desktop;

// The program's canvas rebuild: a new screen empties the world, no screen keeps it.
void changeScreen(const Screen& s)
{
    desktop.screen = s;
    setScreenLayout(s.x, s.y, s.w, s.h, plainCanvas);
    if (!pixels)
        return;
    for (std::size_t i = desktop.windows.size(); i-- > 0;)
        if (desktop.windows[i].taskbar)
            desktop.windows.erase(desktop.windows.begin() + static_cast<std::ptrdiff_t>(i));
    desktop.taskbars();
}

void menuCommand()
{
    switch (desktop.between(0, 4)) {
    case 0: setLevel(desktop.between(1, 3)); break;
    case 1: toggleWind(); break;
    case 2: sendSnowploughs(); break;
    case 3: sendSanta(); break;
    default: clearSnow(); break;
    }
}

struct Memory {
    long rssKb = 0;
    long peakKb = 0;
};

Memory memory()
{
    Memory m;
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            m.rssKb = std::atol(line.c_str() + 6);
        else if (line.rfind("VmHWM:", 0) == 0)
            m.peakKb = std::atol(line.c_str() + 6);
    }
    return m;
}

// A digest of the whole world, to tell two runs of one seed apart.
std::uint64_t worldHash()
{
    Digest hash;
    for (const Flake& f : flakes) {
        hash.add(f.x), hash.add(f.y), hash.add(f.vx), hash.add(f.vy), hash.add(f.size);
    }
    for (const Ledge& l : ledges) {
        hash.add(l.window), hash.add(l.left), hash.add(l.right), hash.add(l.surface), hash.add(l.actor.x);
        hash.add(l.actor.load), hash.add(l.oncomingPlough.x), hash.add(l.snowmanX), hash.add(l.actor.shoveller);
        for (float d : l.snow)
            hash.add(d);
    }
    hash.add(animationTime), hash.add(santaX), hash.add(spawnCredit);
    return hash.h;
}

// Runs the scene; returns the final world's hash, or 0 after printing a broken promise.
std::uint64_t run(std::uint32_t seed, std::int64_t steps)
{
    resetWorld();
    randomEngine.seed(seed);
    scriptedDesktop.clear();
    desktop.nextId = 1;
    desktop.screen = {};
    desktop.random.seed(seed ^ 0x5eedu);
    windowSource = serveScriptedDesktop;
    changeScreen(screens[0]);
    for (int i = 0; i < 20; ++i)
        desktop.windows.push_back(desktop.randomWindow());

    std::uint64_t now = 1000;
    std::uint64_t previous = now;
    std::size_t mostFlakes = 0, mostLedges = 0, flakeCapacity = 0;
    for (std::int64_t i = 1; i <= steps; ++i) {
        // A 30 Hz timer that jitters, with an occasional stall that the clamp absorbs.
        now += desktop.chance(0.001) ? static_cast<std::uint64_t>(desktop.between(100, 5000))
                                     : static_cast<std::uint64_t>(desktop.between(30, 37));
        if (i % stepsPerSecond == 0)
            desktop.churn();
        if (desktop.chance(1.0 / (stepsPerSecond * 20)))
            menuCommand();
        if (desktop.chance(1.0 / (stepsPerSecond * 600)))
            changeScreen(screens[desktop.between(0, sizeof screens / sizeof screens[0] - 1)]);

        advance(frameStep(now, previous));
        previous = now;
        if (pixels && i % 10 == 0)
            paint(now);

        std::string broken = brokenInvariant();
        if (!broken.empty()) {
            std::printf("step %lld (seed %u): %s\n", static_cast<long long>(i), seed, broken.c_str());
            return 0;
        }
        mostFlakes = std::max(mostFlakes, flakes.size());
        mostLedges = std::max(mostLedges, ledges.size());
        flakeCapacity = std::max(flakeCapacity, flakes.capacity());
        if (i % stepsPerHour == 0 || i == steps) {
            Memory m = memory();
            std::printf("hour %.3f step %lld: VmRSS %ld kB, VmHWM %ld kB, flakes %zu (most %zu, capacity %zu), "
                        "ledges %zu (most %zu), windows %zu, world %016llx\n",
                        static_cast<double>(i) / stepsPerHour, static_cast<long long>(i), m.rssKb, m.peakKb,
                        flakes.size(), mostFlakes, flakeCapacity, ledges.size(), mostLedges,
                        desktop.windows.size(), static_cast<unsigned long long>(worldHash()));
            std::fflush(stdout);
        }
    }
    windowSource = nullptr;
    pixels = nullptr;
    return worldHash() | 1;  // never 0, which means failure
}

}  // namespace

int main(int argc, char** argv)
{
    std::uint32_t seed = 1;
    std::int64_t steps = stepsPerSecond * 60 * 5;
    bool twice = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        bool value = i + 1 < argc;
        if (a == "--seed" && value)
            seed = static_cast<std::uint32_t>(std::strtoul(argv[++i], nullptr, 10));
        else if (a == "--minutes" && value)
            steps = stepsPerSecond * 60 * std::strtoll(argv[++i], nullptr, 10);
        else if (a == "--hours" && value)
            steps = stepsPerHour * std::strtoll(argv[++i], nullptr, 10);
        else if (a == "--twice")
            twice = true;
        else {
            std::fprintf(stderr, "usage: tarnwell-soak [--seed N] [--minutes M | --hours H] [--twice]\n");
            return 2;
        }
    }
    if (steps <= 0) {
        std::fprintf(stderr, "tarnwell-soak: the run must be at least one minute long\n");
        return 2;
    }
    std::uint64_t first = run(seed, steps);
    if (first == 0)
        return 1;
    if (twice) {
        std::uint64_t second = run(seed, steps);
        if (second != first) {
            std::printf("seed %u: the second run ended in another world\n", seed);
            return 1;
        }
    }
    std::printf("seed %u: %lld steps, every promise held\n", seed, static_cast<long long>(steps));
    return 0;
}
