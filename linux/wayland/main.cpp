// The Wayland backend: the compositor connection's part in the program's poll loop
// (loop.h), the overlay's surfaces, the compositor's account of the windows (sway's IPC or
// KWin's script), and what the snow's visibility depends on here.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bus.h"
#include "canvas_dump.h"
#include "clock.h"
#include "desktop.h"
#include "display.h"
#include "hosting.h"
#include "kwin_windows.h"
#include "layer_surfaces.h"
#include "loop.h"
#include "pause.h"
#include "session_instance.h"
#include "sway_windows.h"
#include "wayland_program.h"

namespace {

enum class WindowAccount { sway, kwin };
WindowAccount account = WindowAccount::sway;

bool shown = false;
bool frameDue = false;  // a tick came while the compositor still held the canvas
// The frames stopped while the snow ran: the time until the next show must not count. A
// resume starts the clock itself.
bool clockStale = true;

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

bool fullScreenActive()
{
    return account == WindowAccount::sway ? swayFullScreenActive() : kwinFullScreenActive();
}

// Shown unless paused or making way for a full-screen window (a topmost translucent surface
// keeps compositors from scanning a game or video out directly); frames run only while shown.
void updateVisibility()
{
    bool show = !paused && !fullScreenActive();
    if (!show && !paused)
        clockStale = true;
    if (show == shown)
        return;
    shown = show;
    if (show) {
        showSurfaces();
        if (clockStale)
            startFrameClock(monotonicMs());
        clockStale = false;
    } else {
        hideSurfaces();
        frameDue = false;
    }
    setFrameTimer(show);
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

// KWin's name has an owner on the session bus.
bool kwinOnBus()
{
    if (bus == nullptr)
        return false;
    sd_bus_message* reply = nullptr;
    int owned = 0;
    bool asked = sd_bus_call_method(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                    "NameHasOwner", nullptr, &reply, "s", "org.kde.KWin") >= 0 &&
                 sd_bus_message_read(reply, "b", &owned) >= 0;
    sd_bus_message_unref(reply);
    return asked && owned;
}

constexpr const char* lostCompositor = "lost the connection to the Wayland compositor";

// Which account of the windows this compositor gives; false, with the reason, when it gives
// none this program reads.
bool findWindowAccount(std::string& error)
{
    const char* swaySocket = std::getenv("SWAYSOCK");
    if (swaySocket != nullptr && *swaySocket != '\0') {
        account = WindowAccount::sway;
        return true;
    }
    if (kwinOnBus()) {
        account = WindowAccount::kwin;
        return true;
    }
    error = "this Wayland compositor gives no account of its windows that Tarnwell reads "
            "(sway's IPC through SWAYSOCK, or KWin on the session bus)";
    return false;
}

// sway's IPC socket goes with its Wayland one: a round trip tells whether a lost IPC was
// sway itself going.
bool compositorGone()
{
    return wl_display_roundtrip(wayland.display) < 0;
}

bool connectWindowAccount(std::string& error)
{
    if (account == WindowAccount::sway) {
        if (!connectSway(error))
            return false;
        swayCompositorGone = compositorGone;
        addLoopSource({swayPrepare, swayDispatch});
        windowSource = listSwayWindows;
        return true;
    }
    if (!connectKWin(bus, error))
        return false;
    // The reports come through the bus, startTrayAndUpdates's source; this one reads them.
    addLoopSource({kwinPrepare, kwinDispatch});
    windowSource = listKWinWindows;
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

void disconnectWindowAccount()
{
    if (account == WindowAccount::sway)
        disconnectSway();
    else
        disconnectKWin();
}

int run()
{
    std::string error;
    if (!findWindowAccount(error))
        return startFailed(error);
    stackingRules = account == WindowAccount::kwin ? StackingRules::kwin : StackingRules::sway;
    if (!startLoop({{prepareConnection, dispatchWayland}, frame, updateVisibility}))
        return 1;
    if (!connectWindowAccount(error))
        return startFailed(error);
    outputsChanged = true;
    if (!rebuildLayout()) {
        std::fprintf(stderr, "tarnwell: no canvas for the outputs' layout\n");
        disconnectWindowAccount();
        return 1;
    }
    startTrayAndUpdates();
    updateVisibility();
    bool polled = runLoop();

    bool lost = waylandLost();
    if (lost)
        std::fprintf(stderr, "tarnwell: %s\n", lostCompositor);
    // The KWin script is unloaded over the bus, before the bus goes.
    disconnectWindowAccount();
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
    if (!busAnswers(bus)) {
        closeBus();
        disconnectWayland();
        return quitSignalled() ? 0 : 1;
    }
    SessionInstance instance = claimSessionInstance(bus);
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
