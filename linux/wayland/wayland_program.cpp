// The Wayland backend: the compositor connection's part in the program's poll loop
// (loop.h), joining the overlay's surfaces (layer_surfaces.h) to the compositor's account of
// the windows (window_accounts.h), and what the snow makes way for here.
#include <cstdio>
#include <string>

#include "bus.h"
#include "canvas_dump.h"
#include "clock.h"
#include "desktop.h"
#include "display.h"
#include "hosting.h"
#include "layer_surfaces.h"
#include "loop.h"
#include "pause.h"
#include "session_instance.h"
#include "visibility.h"
#include "wayland_program.h"
#include "window_accounts.h"

namespace {

const WindowAccount* account = nullptr;

bool frameDue = false;  // a tick came while the compositor still held the canvas

// --selftest-dump: the frames to run before the world stops, where the canvas goes once
// every surface has committed the last of them, and whether it went.
long dumpAfter = 0;
const char* dumpPath = nullptr;
long framesRun = 0;
bool dumped = false;
bool dumpFailed = false;  // said once; the program then ends with 1

bool dumpDue()
{
    return dumpAfter > 0 && framesRun >= dumpAfter;
}

void hideCanvas()
{
    hideSurfaces();
    frameDue = false;
}

Visibility visibility{false, true, showSurfaces, hideCanvas};

// Making way for a full-screen window: a topmost translucent surface keeps compositors from
// scanning a game or video out directly.
void updateVisibility()
{
    followVisibility(visibility, account->fullScreen());
}

void frame()
{
    if (dumpDue())
        return;
    if (!canvasFree()) {
        frameDue = true;
        return;
    }
    frameDue = false;
    ++framesRun;
    runFrameUnlessPaused(monotonicMs());
}

// The connection's part in the loop: outputs that changed rebuild the canvas, the window
// account's full-screen answer (it comes on its own source) is followed, a frame that waited
// for the compositor to let go of the canvas is painted, then what has arrived is
// dispatched and the requests go out.
int prepareConnection(int& fd, short& events)
{
    if (outputsChanged && !rebuildLayout() && !waylandLost())
        std::fprintf(stderr, "tarnwell: no canvas for the outputs' layout\n");
    updateVisibility();
    if (frameDue && canvasFree())
        frame();
    if (dumpDue() && !dumped && !surfacesPending()) {
        dumped = true;
        dumpFailed = !writeCanvasDump(dumpPath);
        if (dumpFailed)
            quitLoop();
    }
    int timeout = prepareWayland(fd, events);
    if (waylandLost())
        quitLoop();
    // What was just dispatched may have changed the outputs: no sleeping on that.
    return outputsChanged ? 0 : timeout;
}

constexpr const char* lostCompositor = "lost the connection to the Wayland compositor";

bool connectWindowAccount(std::string& error)
{
    if (!account->connect(error))
        return false;
    addLoopSource(account->source);
    windowSource = account->list;
    return true;
}

// A step of the start failed. A compositor that went away meanwhile took its account of
// the windows with it: then that is the news, not what the step could no longer reach.
int startFailed(const std::string& why)
{
    bool lost = wl_display_roundtrip(wayland.display) < 0;
    std::fprintf(stderr, "tarnwell: %s\n", lost ? lostCompositor : why.c_str());
    return 1;
}

int run()
{
    std::string error;
    account = offeredWindowAccount(error);
    if (account == nullptr)
        return startFailed(error);
    stackingRules = account->stacking;
    if (!startLoop({{prepareConnection, dispatchWayland}, frame, updateVisibility}))
        return 1;
    if (!connectWindowAccount(error))
        return startFailed(error);
    outputsChanged = true;
    if (!rebuildLayout()) {
        std::fprintf(stderr, "tarnwell: no canvas for the outputs' layout\n");
        account->disconnect();
        return 1;
    }
    startTrayAndUpdates();
    updateVisibility();
    bool polled = runLoop();

    bool lost = waylandLost();
    if (lost)
        std::fprintf(stderr, "tarnwell: %s\n", lostCompositor);
    // The KWin script is unloaded over the bus, before the bus goes.
    account->disconnect();
    stopTrayAndUpdates();
    dropSurfaces();
    return polled && !lost && !dumpFailed ? 0 : 1;
}

}  // namespace

int runWayland(const ProgramOptions& options)
{
    presentWholeSurfaces = options.presentWhole;
    // A Wayland client cannot read the screen back; the tests compare the canvas with shots.
    if (options.readbackAfter > 0) {
        std::fprintf(stderr, "tarnwell: --selftest-readback reads an X window back; there is none on Wayland\n");
        return 2;
    }
    dumpAfter = options.dumpAfter;
    dumpPath = options.dumpPath;
    if (options.quit)
        return quitSessionInstance();
    // A quit signal during a wait of the start ends the program as one in the loop does.
    if (!connectWayland())
        return quitSignalled() ? 0 : 1;
    std::string missing = missingGlobals();
    if (!missing.empty()) {
        std::fprintf(stderr, "tarnwell: this Wayland compositor does not offer %s, which Tarnwell needs\n",
                     missing.c_str());
        disconnectWayland();
        return 1;
    }
    // One per session, through the bus: a second start ends here, before it shows anything.
    if (!openBus()) {
        std::fprintf(stderr, "tarnwell: no session bus, which Tarnwell on Wayland needs to run once per session\n");
        disconnectWayland();
        return 1;
    }
    if (!busAnswers(sessionBus)) {
        closeBus();
        disconnectWayland();
        return quitSignalled() ? 0 : 1;
    }
    SessionInstance instance = claimSessionInstance(sessionBus);
    if (instance != SessionInstance::claimed) {
        closeBus();
        disconnectWayland();
        return instance == SessionInstance::running ? 0 : 1;
    }
    int code = run();
    closeBus();
    disconnectWayland();
    return code;
}
