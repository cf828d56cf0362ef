// The X11 backend: one connection and one window, the connection's part in the program's
// poll loop (loop.h), and what the snow's visibility depends on here.
#include <poll.h>

#include <cstdio>
#include <cstdlib>

#include <xcb/randr.h>

#include "clock.h"
#include "compositor.h"
#include "connection.h"
#include "desktop.h"
#include "hosting.h"
#include "loop.h"
#include "monitors.h"
#include "overlay_window.h"
#include "pause.h"
#include "presentation.h"
#include "readback.h"
#include "single_instance.h"
#include "stacking.h"
#include "visibility.h"
#include "window_source.h"
#include "x11_program.h"

namespace {

bool compositorRunning = false;
bool frameDue = false;  // a tick came while the server still held the last frame
bool screenChanged = false;

int exitCode = 0;

void showOverlay()
{
    mapOverlay();
    raiseOverlay();
    presentAllNext();
}

void hideOverlay()
{
    unmapOverlay();
    frameDue = false;
}

Visibility visibility{false, true, showOverlay, hideOverlay};

// Making way while no compositor runs (an ARGB window without one shows black) and for a
// full-screen window.
void updateVisibility()
{
    followVisibility(visibility, !compositorRunning || activeFullScreen);
}

// A new canvas for the root's size (the world is emptied); false when none could be made.
bool rebuildScreen()
{
    Reply<xcb_get_geometry_reply_t> root(
        xcb_get_geometry_reply(x11.connection, xcb_get_geometry(x11.connection, x11.screen->root), nullptr));
    if (!root)
        return false;
    fitOverlay(root->width, root->height);
    refreshStackingMonitors();
    dropCanvas();
    setScreenLayout(0, 0, root->width, root->height, makeCanvas);
    return canvasView().pixels != nullptr;
}

void frame()
{
    if (presentPending()) {
        frameDue = true;
        return;
    }
    frameDue = false;
    if (readbackDue()) {
        exitCode = readBack();
        quitLoop();
        return;
    }
    raiseIfWanted();
    runFrameUnlessPaused(monotonicMs());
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
            quitLoop();
        break;
    case XCB_SELECTION_CLEAR:
        if (isInstanceLost(*reinterpret_cast<const xcb_selection_clear_event_t*>(event)))
            quitLoop();
        break;
    }
}

// False once the connection is broken.
bool drainEvents()
{
    while (xcb_generic_event_t* event = xcb_poll_for_event(x11.connection)) {
        handleEvent(event);
        std::free(event);
    }
    // The server took the last frame after a tick came: that frame is due now (frameDue
    // is only ever set while the tick runs).
    if (frameDue && !presentPending())
        frame();
    return !xcb_connection_has_error(x11.connection);
}

// The connection's part in the loop: the events that came (a screen change rebuilds the
// canvas, then what else came meanwhile is taken in), then the requests go out.
int prepareX11(int& fd, short& events)
{
    fd = -1;
    for (;;) {
        if (!drainEvents()) {
            quitLoop();
            return -1;
        }
        if (!screenChanged)
            break;
        screenChanged = false;
        if (!rebuildScreen() && !xcb_connection_has_error(x11.connection))
            std::fprintf(stderr, "tarnwell: cannot make the canvas for the new screen\n");
    }
    xcb_flush(x11.connection);
    fd = xcb_get_file_descriptor(x11.connection);
    events = POLLIN;
    return -1;
}

void dispatchX11(short revents)
{
    if (revents & (POLLERR | POLLHUP | POLLNVAL))
        std::free(xcb_poll_for_event(x11.connection));  // lets XCB notice the broken connection
}

int run()
{
    if (!startLoop({{prepareX11, dispatchX11}, frame, updateVisibility}))
        return 1;
    startPresentation();
    if (!watchScreenChanges())
        std::fprintf(stderr, "tarnwell: the X server has no RandR 1.5; monitors and screen changes go unseen\n");
    watchStacking();
    compositorRunning = watchCompositor();
    windowSource = listWindows;
    present = presentFrame;
    if (!rebuildScreen()) {
        std::fprintf(stderr, "tarnwell: cannot make the canvas\n");
        return 1;
    }
    if (!compositorRunning)
        std::fprintf(stderr, "tarnwell: no compositing manager is running; the snow waits for one\n");
    startTrayAndUpdates();
    updateVisibility();
    bool polled = runLoop();

    if (xcb_connection_has_error(x11.connection)) {
        std::fprintf(stderr, "tarnwell: lost the connection to the X server\n");
        return 1;
    }
    stopTrayAndUpdates();
    dropCanvas();
    destroyOverlay();
    xcb_flush(x11.connection);
    return polled ? exitCode : 1;
}

}  // namespace

int runX11(const ProgramOptions& options)
{
    presentEveryPixel = options.presentWhole;
    readbackAfter = options.readbackAfter;
    // The window is read back here (--selftest-readback), not held against shots.
    if (options.dumpAfter > 0) {
        std::fprintf(stderr, "tarnwell: --selftest-dump is for Wayland; on X11 --selftest-readback\n");
        return 2;
    }
    if (!connectDisplay())
        return 1;
    Reply<xcb_query_extension_reply_t> xwayland(
        xcb_query_extension_reply(x11.connection, xcb_query_extension(x11.connection, 8, "XWAYLAND"), nullptr));
    if (xwayland && xwayland->present) {
        std::fprintf(stderr, "tarnwell: this is XWayland, where the desktop's own windows cannot be seen; "
                             "Tarnwell runs there with --display-backend=wayland\n");
        disconnectDisplay();
        return 1;
    }
    if (options.quit) {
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
