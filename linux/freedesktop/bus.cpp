#include "bus.h"

#include <poll.h>

#include <cstdint>
#include <cstdio>

#include "clock.h"

sd_bus* sessionBus = nullptr;

namespace {

// A loop turn gives the bus at most this long, then the frame and the signals have their
// turn: a flood of messages must stop neither. What is left waits for the next turn.
constexpr std::uint64_t busSlice = 4000;  // microseconds
bool backlog = false;

}  // namespace

bool openBus()
{
    if (sessionBus != nullptr)
        return true;
    int result = sd_bus_open_user(&sessionBus);
    if (result < 0) {
        sessionBus = nullptr;
        return false;
    }
    return true;
}

void closeBus()
{
    // A flush waits for a bus still authenticating, which one that never answers never ends.
    if (sessionBus != nullptr)
        sessionBus =
            sd_bus_is_ready(sessionBus) > 0 ? sd_bus_flush_close_unref(sessionBus) : sd_bus_close_unref(sessionBus);
}

int busFd()
{
    return sessionBus != nullptr ? sd_bus_get_fd(sessionBus) : -1;
}

short busEvents()
{
    int events = sessionBus != nullptr ? sd_bus_get_events(sessionBus) : 0;
    return static_cast<short>(events > 0 ? events : 0);
}

int busTimeout()
{
    if (sessionBus != nullptr && backlog)
        return 0;
    std::uint64_t deadline = 0;
    if (sessionBus == nullptr || sd_bus_get_timeout(sessionBus, &deadline) < 0 || deadline == UINT64_MAX)
        return -1;
    // The deadline is absolute on the monotonic clock, in microseconds.
    std::uint64_t current = monotonicUs();
    if (deadline <= current)
        return 0;
    // Rounded up, so the loop does not wake a moment early and spin; a far deadline is
    // simply looked at again after a minute.
    std::uint64_t milliseconds = (deadline - current + 999) / 1000;
    return milliseconds > 60000 ? 60000 : static_cast<int>(milliseconds);
}

void processBus()
{
    if (sessionBus == nullptr)
        return;
    std::uint64_t end = monotonicUs() + busSlice;
    int result;
    do
        result = sd_bus_process(sessionBus, nullptr);
    while (result > 0 && monotonicUs() < end);
    backlog = result > 0;
    if (result < 0) {
        std::fprintf(stderr, "tarnwell: lost the session bus, going on without tray and notifications\n");
        sessionBus = sd_bus_flush_close_unref(sessionBus);
    }
}
