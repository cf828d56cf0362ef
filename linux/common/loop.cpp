/*
 * One poll call drives the display connection, the frame timer, the quit signals and the added
 * sources, all through the state kept in the unnamed namespace below. startLoop comes first: it
 * stores the backend, makes the timer and clears the sources, so a source added earlier is
 * forgotten. runLoop then prepares, polls and dispatches in a fixed order until quitting is set.
 * Handlers may call setFrameTimer and quitLoop while it runs, since both return at once and the
 * loop picks up the change.
 */
#include "loop.h"

#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "pause.h"

namespace {

DisplayBackend display{};
std::vector<LoopSource> sources;
int frameTimer = -1;
int signalFd = -1;
bool ticking = false;
bool quitting = false;

// The poll's fixed places; the sources follow them.
constexpr std::size_t connectionAt = 0, timerAt = 1, signalsAt = 2, sourcesAt = 3;

void prepareSource(const LoopSource& source, std::vector<pollfd>& fds, int& timeout)
{
    pollfd watched{-1, 0, 0};
    int limit = source.prepare(watched.fd, watched.events);
    // The smallest limit wins: after -1, an answer of 500 gives 500, then 20 gives 20, and a
    // further -1 leaves it at 20.
    if (limit >= 0 && (timeout < 0 || limit < timeout))
        timeout = limit;
    // Added even with a negative fd, which poll skips with revents 0, so that the fixed places and
    // the sources' indexes hold.
    fds.push_back(watched);
}

sigset_t quitSignals()
{
    sigset_t signals;
    sigemptyset(&signals);
    for (int quitSignal : {SIGTERM, SIGINT, SIGHUP})
        sigaddset(&signals, quitSignal);
    return signals;
}

}  // namespace

bool takeQuitSignals()
{
    if (signalFd >= 0)
        return true;
    sigset_t signals = quitSignals();
    // Blocked before the descriptor is made: a signalfd only receives signals that are not
    // delivered the ordinary way, which would end the process.
    sigprocmask(SIG_BLOCK, &signals, nullptr);
    signalFd = signalfd(-1, &signals, SFD_CLOEXEC | SFD_NONBLOCK);
    if (signalFd < 0) {
        std::perror("tarnwell");
        return false;
    }
    return true;
}

bool quitSignalled()
{
    // sigpending only looks, so the signal stays for runLoop to read.
    sigset_t pending;
    if (sigpending(&pending) != 0)
        return false;
    for (int quitSignal : {SIGTERM, SIGINT, SIGHUP})
        if (sigismember(&pending, quitSignal))
            return true;
    return false;
}

short awaitStart(int fd, short events, int ms)
{
    pollfd fds[2] = {{fd, events, 0}, {signalFd, POLLIN, 0}};
    int ready = poll(fds, signalFd >= 0 ? 2 : 1, ms);
    if (ready < 0 && errno != EINTR)
        return -1;
    // A quit signal wins over events that came on fd at the same time.
    if (ready <= 0 || fds[1].revents)
        return 0;
    return fds[0].revents;
}

bool startLoop(const DisplayBackend& backend)
{
    display = backend;
    sources.clear();
    ticking = quitting = false;
    if (!takeQuitSignals())
        return false;
    if (frameTimer >= 0)
        close(frameTimer);
    frameTimer = timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK);
    if (frameTimer < 0) {
        std::perror("tarnwell");
        return false;
    }
    return true;
}

void addLoopSource(LoopSource source)
{
    sources.push_back(source);
}

bool runLoop()
{
    std::vector<pollfd> fds;
    while (!quitting) {
        fds.clear();
        int timeout = -1;
        prepareSource(display.connection, fds, timeout);
        fds.push_back({frameTimer, POLLIN, 0});
        fds.push_back({signalFd, POLLIN, 0});
        for (const LoopSource& source : sources)
            prepareSource(source, fds, timeout);
        // A quit asked for by what was prepared ends the loop now: with the frame timer off
        // (paused, no compositor, a full-screen window) the poll below may wait for ever.
        // The connection still hears that nothing came (a Wayland read must be cancelled).
        if (quitting) {
            display.connection.dispatch(0);
            break;
        }
        if (poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR) {
            std::perror("tarnwell");
            return false;
        }
        display.connection.dispatch(fds[connectionAt].revents);
        if (fds[signalsAt].revents & POLLIN) {
            signalfd_siginfo info;
            while (read(signalFd, &info, sizeof info) == sizeof info)
                quitting = true;
        }
        if (fds[timerAt].revents & POLLIN) {
            std::uint64_t expirations;
            // The read resets the timer's count, so several missed ticks still give one frame.
            // ticking is looked at after the connection's dispatch, which may have stopped the
            // timer this turn.
            if (read(frameTimer, &expirations, sizeof expirations) > 0 && ticking)
                display.frame();
        }
        // Only the sources this poll watched: a dispatch may add another.
        for (std::size_t i = sourcesAt; i < fds.size(); ++i)
            sources[i - sourcesAt].dispatch(fds[i].revents);
    }
    return true;
}

void quitLoop()
{
    quitting = true;
}

void setFrameTimer(bool on)
{
    if (on == ticking)
        return;
    ticking = on;
    itimerspec period{};
    // Left at zero, it_value disarms the timer, which is how off works. framePeriod is in
    // milliseconds and must stay below 1000, as tv_nsec may not hold a full second.
    if (on)
        period.it_interval.tv_nsec = period.it_value.tv_nsec = framePeriod * 1000000L;
    timerfd_settime(frameTimer, 0, &period, nullptr);
}

void overlayPauseChanged()
{
    display.pauseChanged();
}
