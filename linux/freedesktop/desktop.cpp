#include "desktop.h"

#include <poll.h>

#include <cstdio>

#include "bus.h"
#include "loop.h"
#include "notifications.h"
#include "tray.h"
#include "update.h"

namespace {

int prepareBus(int& fd, short& events)
{
    fd = busFd();
    events = busEvents();
    return busTimeout();
}

// Every iteration, not only when the socket reports: a command run by another source may
// have queued messages, and messages already read wait in the connection's own queue.
void dispatchBus(short)
{
    processBus();
}

int prepareUpdateResult(int& fd, short& events)
{
    fd = updateResultFd();
    events = POLLIN;
    return -1;
}

void dispatchUpdateResult(short revents)
{
    if (revents & POLLIN)
        updateArrived();
}

int prepareUpdateTimer(int& fd, short& events)
{
    fd = updateTimerFd();
    events = POLLIN;
    return -1;
}

void dispatchUpdateTimer(short revents)
{
    if (revents & POLLIN)
        updateTimerFired();
}

}  // namespace

void startTrayAndUpdates()
{
    if (openBus()) {
        addLoopSource({prepareBus, dispatchBus});
        if (!addTrayItem())
            std::fprintf(stderr, "tarnwell: could not offer the tray item on the session bus\n");
        watchNotifications();
    } else {
        std::fprintf(stderr, "tarnwell: no session bus, so no tray item: quit with tarnwell --quit\n");
    }
    if (startUpdates()) {
        addLoopSource({prepareUpdateResult, dispatchUpdateResult});
        addLoopSource({prepareUpdateTimer, dispatchUpdateTimer});
    }
    checkUpdate(false);
}

void stopTrayAndUpdates()
{
    closeBus();
    stopUpdates();
}
