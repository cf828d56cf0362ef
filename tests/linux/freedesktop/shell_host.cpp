// A stand-in for the X11 program's loop in the shell's bus tests: the tray item, the
// notifications and the update check on one poll, as the program runs them, with what the
// menu's commands did printed on standard output, one line each.
#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "desktop.h"
#include "host.h"
#include "world.h"

namespace {
bool paused = false;
bool running = true;
std::vector<LoopSource> sources;
}  // namespace

void addLoopSource(LoopSource source)
{
    sources.push_back(source);
}

void pauseOverlay()
{
    paused = true;
    std::printf("paused\n");
}

void resumeOverlay()
{
    paused = false;
    std::printf("running\n");
}

bool overlayPaused()
{
    return paused;
}

void quitOverlay()
{
    running = false;
}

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

    sigset_t quitSignals;
    sigemptyset(&quitSignals);
    sigaddset(&quitSignals, SIGTERM);
    sigaddset(&quitSignals, SIGINT);
    sigaddset(&quitSignals, SIGHUP);
    sigprocmask(SIG_BLOCK, &quitSignals, nullptr);
    int signals = signalfd(-1, &quitSignals, SFD_CLOEXEC);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    startDesktop();
    std::string shown = worldState();
    std::printf("%s\n", shown.c_str());
    // The overlay's loop, without X: the sources, then the signals.
    std::vector<pollfd> fds;
    while (running) {
        fds.assign({{signals, POLLIN, 0}});
        int timeout = -1;
        for (const LoopSource& source : sources) {
            pollfd extra{-1, 0, 0};
            int limit = source.prepare(extra.fd, extra.events);
            if (limit >= 0 && (timeout < 0 || limit < timeout))
                timeout = limit;
            fds.push_back(extra);
        }
        if (poll(fds.data(), fds.size(), timeout) < 0)
            continue;
        if (fds[0].revents & POLLIN)
            running = false;
        for (std::size_t i = 0; i < sources.size(); ++i)
            sources[i].dispatch(fds[1 + i].revents);
        std::string now = worldState();
        if (now != shown)
            std::printf("%s\n", now.c_str());
        shown = now;
    }
    stopDesktop();
    return 0;
}
