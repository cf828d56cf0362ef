// The X11 overlay program: one connection, one window, one poll loop over the connection,
// the frame tick, the signals and whatever else joins it.
#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <sys/timerfd.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <xcb/randr.h>

#include "canvas.h"
#include "compositor.h"
#include "connection.h"
#include "core_glue.h"
#include "desktop.h"
#include "host.h"
#include "monitors.h"
#include "overlay_window.h"
#include "pause.h"
#include "presentation.h"
#include "single_instance.h"
#include "stacking.h"
#include "window_source.h"

namespace {

constexpr long framePeriod = 33;  // ms

std::vector<LoopSource> sources;
bool quitting = false;
bool compositorRunning = false;
bool ticking = false;
bool frameDue = false;  // a tick came while the server still held the last frame
bool screenChanged = false;
int frameTimer = -1;

// The tests' read-back check: after this many frames the window's pixels are compared
// with the canvas and the program ends with the outcome.
long readbackAfter = 0;
long framesRun = 0;
int exitCode = 0;

std::uint64_t monotonicMs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<std::uint64_t>(t.tv_sec) * 1000u + static_cast<std::uint64_t>(t.tv_nsec) / 1000000u;
}

void setTicking(bool on)
{
    if (on == ticking)
        return;
    ticking = on;
    itimerspec period{};
    if (on)
        period.it_interval.tv_nsec = period.it_value.tv_nsec = framePeriod * 1000000L;
    timerfd_settime(frameTimer, 0, &period, nullptr);
}

// Shown unless paused, waiting for a compositor (an ARGB window without one shows black)
// or making way for a full-screen window.
void updateVisibility()
{
    bool show = !paused && compositorRunning && !activeFullScreen;
    if (show == overlayMapped)
        return;
    if (show) {
        mapOverlay();
        raiseOverlay();
        presentAllNext();
        previousTime = monotonicMs();
    } else {
        unmapOverlay();
        frameDue = false;
    }
    setTicking(show);
}

bool rebuildScreen()
{
    Reply<xcb_get_geometry_reply_t> root(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, screen->root), nullptr));
    if (!root)
        return false;
    fitOverlay(root->width, root->height);
    refreshStackingMonitors();
    return newScreen(root->width, root->height);
}

// The window's pixels as the server holds them, against the canvas; only while no put
// is pending.
int readBack()
{
    Reply<xcb_get_image_reply_t> image(xcb_get_image_reply(
        connection,
        xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, overlayWindow, 0, 0, static_cast<std::uint16_t>(width),
                      static_cast<std::uint16_t>(height), ~0u),
        nullptr));
    auto words = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (!image || static_cast<std::size_t>(xcb_get_image_data_length(image.get())) != words * 4) {
        std::fprintf(stderr, "tarnwell: the window could not be read back\n");
        return 3;
    }
    const std::uint8_t* data = xcb_get_image_data(image.get());
    std::size_t differ = 0;
    for (std::size_t i = 0; i < words; ++i) {
        std::uint32_t word;
        std::memcpy(&word, data + 4 * i, 4);
        differ += word != pixels[i];
    }
    std::size_t nonZero = 0;
    for (std::size_t i = 0; i < words; ++i)
        nonZero += pixels[i] != 0;
    std::printf("readback frames=%ld differing=%zu drawn=%zu\n", framesRun, differ, nonZero);
    return differ == 0 ? 0 : 3;
}

void frame()
{
    if (presentPending()) {
        frameDue = true;
        return;
    }
    frameDue = false;
    if (readbackAfter > 0 && framesRun >= readbackAfter) {
        exitCode = readBack();
        quitting = true;
        return;
    }
    raiseIfWanted();
    frameTick(monotonicMs());
    ++framesRun;
}

void handleEvent(const xcb_generic_event_t* event)
{
    if (event->response_type == 0) {
        // Errors of requests nobody waits for: a window that vanished while it was asked
        // about, say. Only the presentation's own matter.
        presentationError(reinterpret_cast<const xcb_generic_error_t*>(event));
        return;
    }
    std::uint8_t type = event->response_type & 0x7f;
    if (presentationEvent(event))
        return;
    bool running = false;
    if (compositorEvent(event, running)) {
        compositorRunning = running;
        updateVisibility();
        return;
    }
    if (randrEvent && (type == randrEvent + XCB_RANDR_SCREEN_CHANGE_NOTIFY || type == randrEvent + XCB_RANDR_NOTIFY)) {
        screenChanged = true;
        return;
    }
    if (stackingEvent(event, monotonicMs())) {
        updateVisibility();
        return;
    }
    switch (type) {
    case XCB_EXPOSE:
        presentAllNext();
        break;
    case XCB_CLIENT_MESSAGE:
        if (isQuitRequest(*reinterpret_cast<const xcb_client_message_event_t*>(event)))
            quitting = true;
        break;
    case XCB_SELECTION_CLEAR:
        if (isInstanceLost(*reinterpret_cast<const xcb_selection_clear_event_t*>(event)))
            quitting = true;
        break;
    }
}

bool drainEvents()
{
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
        handleEvent(event);
        std::free(event);
    }
    // The server took the last frame after a tick came: that frame is due now.
    if (frameDue && ticking && !presentPending())
        frame();
    return !xcb_connection_has_error(connection);
}

// --selftest-readback N is the tests' own switch (see readbackAfter) and not listed.
int usage()
{
    std::fprintf(stderr, "usage: tarnwell [--quit | --present-whole]\n");
    return 2;
}

int run()
{
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGHUP);
    sigprocmask(SIG_BLOCK, &signals, nullptr);
    int signalFd = signalfd(-1, &signals, SFD_CLOEXEC | SFD_NONBLOCK);
    frameTimer = timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK);
    if (signalFd < 0 || frameTimer < 0) {
        std::perror("tarnwell");
        return 1;
    }

    startPresentation();
    if (!watchScreenChanges())
        std::fprintf(stderr, "tarnwell: the X server has no RandR 1.5; monitors and screen changes go unseen\n");
    watchStacking();
    compositorRunning = watchCompositor();
    connectCore();
    if (!rebuildScreen()) {
        std::fprintf(stderr, "tarnwell: cannot make the canvas\n");
        return 1;
    }
    if (!compositorRunning)
        std::fprintf(stderr, "tarnwell: no compositing manager is running; the snow waits for one\n");
    startDesktop();
    updateVisibility();

    std::vector<pollfd> fds;
    while (!quitting) {
        // A quit asked for by an event ends the loop now: with the frame tick off (paused,
        // no compositor, a full-screen window) the poll below may wait for ever.
        if (!drainEvents() || quitting)
            break;
        if (screenChanged) {
            screenChanged = false;
            if (!rebuildScreen() && !xcb_connection_has_error(connection))
                std::fprintf(stderr, "tarnwell: cannot make the canvas for the new screen\n");
            continue;
        }
        xcb_flush(connection);

        fds.assign({{xcb_get_file_descriptor(connection), POLLIN, 0}, {frameTimer, POLLIN, 0}, {signalFd, POLLIN, 0}});
        int timeout = -1;
        for (const LoopSource& source : sources) {
            pollfd extra{-1, 0, 0};
            int limit = source.prepare(extra.fd, extra.events);
            if (limit >= 0 && (timeout < 0 || limit < timeout))
                timeout = limit;
            fds.push_back(extra);
        }
        if (poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR) {
            std::perror("tarnwell");
            break;
        }
        if (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL))
            std::free(xcb_poll_for_event(connection));  // lets XCB notice the broken connection
        if (fds[2].revents & POLLIN)
            quitting = true;
        if (fds[1].revents & POLLIN) {
            std::uint64_t expirations;
            if (read(frameTimer, &expirations, sizeof expirations) > 0 && ticking)
                frame();
        }
        for (std::size_t i = 0; i < sources.size(); ++i)
            sources[i].dispatch(fds[3 + i].revents);
    }

    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "tarnwell: lost the connection to the X server\n");
        return 1;
    }
    stopDesktop();
    dropCanvas();
    destroyOverlay();
    xcb_flush(connection);
    return exitCode;
}

}  // namespace

void addLoopSource(LoopSource source)
{
    sources.push_back(source);
}

void pauseOverlay()
{
    pauseSnow(monotonicMs());
    updateVisibility();
}

void resumeOverlay()
{
    resumeSnow(monotonicMs());
    updateVisibility();
}

bool overlayPaused()
{
    return paused;
}

void quitOverlay()
{
    quitting = true;
}

int main(int argc, char** argv)
{
    bool quit = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--quit")
            quit = true;
        else if (arg == "--present-whole")
            presentEveryPixel = true;
        else if (arg == "--selftest-readback" && i + 1 < argc)
            readbackAfter = std::strtol(argv[++i], nullptr, 10);
        else
            return usage();
    }
    // A write to a server that went away must end in the message below, not in SIGPIPE.
    signal(SIGPIPE, SIG_IGN);
    if (!connectDisplay())
        return 1;

    Reply<xcb_query_extension_reply_t> xwayland(
        xcb_query_extension_reply(connection, xcb_query_extension(connection, 8, "XWAYLAND"), nullptr));
    if (xwayland && xwayland->present) {
        std::fprintf(stderr, "tarnwell: this is XWayland, where the desktop's own windows cannot be seen; "
                             "Tarnwell needs an X11 session\n");
        disconnectDisplay();
        return 1;
    }
    if (quit) {
        bool asked = askRunningToQuit();
        if (!asked)
            std::fprintf(stderr, "tarnwell: no Tarnwell runs on this display\n");
        disconnectDisplay();
        return asked ? 0 : 1;
    }

    if (!createOverlay()) {
        disconnectDisplay();
        return 1;
    }
    if (!claimInstance()) {
        destroyOverlay();
        disconnectDisplay();
        return 0;
    }
    int code = run();
    disconnectDisplay();
    return code;
}
