#include "busy_world.h"

#include <vector>
#include <algorithm>
#include <sstream>

#include "commands.h"
#include "script.h"
#include "world.h"

namespace {

int count(bool (*has)(const Ledge&))
{
    int n = 0;
    for (const Ledge& ledge : ledges)
        n += has(ledge);
    return n;
}

}  // namespace

std::string busyScript(std::int32_t screenWidth, std::int32_t screenHeight)
{
    std::ostringstream script;
    script << "seed 7\nscreen " << screenWidth << ' ' << screenHeight << "\nlevel 3\n";
    // Four shelves of two wide windows each, and 52 tall narrow windows in front of them,
    // each reaching across two shelves' top edges (the lowest ones across the taskbar's), so
    // every edge is cut into pieces of all lengths: about 150 ledges. Golden-ratio steps
    // spread the narrow ones over the screenWidth.
    std::int32_t shelfStep = (screenHeight - 140) / 4;
    auto shelfTop = [&](int shelf) { return 80 + shelf * shelfStep; };
    std::int32_t stripW = std::max(44, screenWidth / 64);
    int id = 1;
    for (int j = 0; j < 52; ++j) {
        double spread = static_cast<double>(j) * 0.6180339887;
        auto left = static_cast<std::int32_t>((spread - static_cast<int>(spread)) * (screenWidth - stripW));
        int shelf = j % 4;
        std::int32_t top = shelfTop(shelf) - 12;
        std::int32_t bottom = shelf < 3 ? shelfTop(shelf + 1) + 12 : screenHeight - 30;
        script << "window " << id++ << " Tool " << left << ' ' << top << ' ' << left + stripW << ' ' << bottom << '\n';
    }
    for (int shelf = 0; shelf < 4; ++shelf) {
        std::int32_t top = shelfTop(shelf), bottom = top + shelfStep - 20;
        script << "window " << id++ << " App " << screenWidth / 2 << ' ' << top << ' ' << screenWidth + 10 << ' ' << bottom << '\n';
        script << "window " << id++ << " App " << -10 << ' ' << top << ' ' << screenWidth / 2 + 20 << ' ' << bottom << '\n';
    }
    script << "window 100 Shell_TrayWnd 0 " << screenHeight - 40 << ' ' << screenWidth << ' ' << screenHeight << '\n';
    script << "step 0.0333 600\n";
    return script.str();
}

bool buildBusyWorld(std::int32_t screenWidth, std::int32_t screenHeight)
{
    std::istringstream script(busyScript(screenWidth, screenHeight));
    std::ostringstream out, errors;
    if (runScript(script, out, errors) != 0)
        return false;
    sendSanta();
    for (int step = 0; step < 60; ++step)  // Santa well inside the canvas
        advance(1 / 30.f);
    // "Send Snowploughs" on three long ledges only, then on until the three have crashed
    // and their shovellers are at work.
    int sent = 0;
    for (Ledge& l : ledges)
        if (sent < 3 && l.right - l.left >= 110 && !l.oncoming && !l.taskbar) {
            l.actor.shoveller = false;
            l.actor.wait = 0;
            l.oncomingIn = 0;
            ++sent;
        }
    for (int step = 0; step < 600; ++step) {
        if (count([](const Ledge& l) { return l.oncoming && l.crashTime > 0 && l.crashTime < 2.4f; }) >= 3)
            break;
        advance(1 / 30.f);
    }
    // End on an ordinary step: the next one neither scans the windows nor sprinkles snow
    // (the scan is measured on its own).
    while (scanIn <= 0.04f || settleIn <= 0.04f)
        advance(1 / 30.f);
    // Top the flakes up to the most the world ever holds, spread over the whole screen.
    while (flakes.size() < 1000) {
        Flake flake;
        flake.x = uniform(0, static_cast<float>(width));
        flake.y = uniform(0, static_cast<float>(height));
        flake.vx = uniform(-23, 27);
        flake.vy = uniform(45, 119);
        flake.size = uniform(1, 3);
        flakes.push_back(flake);
    }
    return santaVisible && !ledges.empty();
}
