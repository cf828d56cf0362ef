// The program's loop without a display, in the desktop's bus tests: the tray item, the
// notifications and the update check on the program's own poll loop, with what the menu's
// commands did printed on standard output, one line each.
#include <cstdio>
#include <string>

#include "desktop.h"
#include "loop.h"
#include "pause.h"
#include "world.h"

namespace {

// The world's state that the commands change, printed when it changes.
std::string worldState()
{
    const Ledge& ledge = ledges.front();
    char line[200];
    std::snprintf(line, sizeof(line), "intensity=%d wind=%d santa=%d x=%.0f flakes=%zu shoveller=%d snow=%.0f",
                  intensity, wind ? 1 : 0, santaVisible ? 1 : 0, santaX, flakes.size(), ledge.actor.shoveller ? 1 : 0,
                  ledge.snow.front());
    return line;
}

std::string shown;

void showWorld()
{
    std::string now = worldState();
    if (now != shown)
        std::printf("%s\n", now.c_str());
    shown = now;
}

// In place of a display connection: before every poll, what the last commands did.
int prepareNoDisplay(int& fd, short&)
{
    fd = -1;
    showWorld();
    return -1;
}

void dispatchNoDisplay(short) {}

void showPause()
{
    std::printf(paused ? "paused\n" : "running\n");
}

}  // namespace

int main()
{
    // A ledge with a shoveller and some snow, and a few flakes in the air.
    Ledge ledge;
    ledge.left = 100;
    ledge.right = 400;
    ledge.actor.shoveller = true;
    ledge.snow.assign(43, 5.0f);
    ledges.push_back(ledge);
    flakes.assign(3, Flake{10, 10, 0, 20, 2});

    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (!startLoop({{prepareNoDisplay, dispatchNoDisplay}, nullptr, showPause}))
        return 1;
    startTrayAndUpdates();
    showWorld();
    bool polled = runLoop();
    showWorld();
    stopTrayAndUpdates();
    return polled ? 0 : 1;
}
