// The GNOME host: GNOME Shell offers no layer shell, so its extension shows the canvas and
// reports the desktop over the session bus (org.tarnwell.Shell1.xml). Here: the extension's
// part in the program's poll loop, the window records from its reports, and what the snow's
// visibility depends on. When the extension goes (disabled, the shell restarted) the program
// waits for it and registers again.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

#include "bus.h"
#include "clock.h"
#include "dbusmenu.h"
#include "desktop.h"
#include "extension_state.h"
#include "gnome_program.h"
#include "hosting.h"
#include "loop.h"
#include "pause.h"
#include "session_instance.h"
#include "shell_canvas.h"
#include "shell_messages.h"
#include "shell_report.h"

namespace {

// Larger than any stage of real monitors: a bigger one is a broken report, not a canvas.
constexpr std::int64_t largestCanvas = std::int64_t{1} << 28;  // words
// How long a start waits for an enabled extension to take its name.
constexpr std::uint64_t enableWait = 5000000;  // microseconds

std::string shellOwnerName;  // the extension's unique name while the program is registered
std::int64_t shellPid = 0;
ShellView view;
std::int32_t stageWidth = 0, stageHeight = 0;
bool reportFailed = false;

bool shown = false;
bool frameDue = false;   // a tick came while the shell still held the last frame
bool clearDue = false;   // hidden while a frame was out: the cleared canvas goes after it
// The frames stopped while the snow ran: the time until the next show must not count.
bool clockStale = true;

sd_bus_slot* ownerSlot = nullptr;
sd_bus_slot* changedSlot = nullptr;

bool registered()
{
    return !shellOwnerName.empty();
}

void listShellWindows(std::vector<WindowInfo>& windows)
{
    windows.insert(windows.end(), view.windows.begin(), view.windows.end());
}

// Shown while registered, unless paused or making way for a full-screen window; frames run
// only while shown. Hiding sends a cleared canvas: the shell keeps showing the last frame.
void updateVisibility()
{
    bool show = registered() && !paused && !view.activeFullScreen;
    if (!show && !paused)
        clockStale = true;
    if (show == shown)
        return;
    shown = show;
    if (show) {
        clearDue = false;
        if (clockStale)
            startFrameClock(monotonicMs());
        clockStale = false;
    } else {
        frameDue = false;
        clearDue = registered() && !clearShellCanvas();
    }
    setFrameTimer(show);
}

void frame()
{
    if (shellFramePending()) {
        frameDue = true;
        return;
    }
    frameDue = false;
    runFrameUnlessPaused(monotonicMs());
}

void frameAnswered()
{
    if (clearDue)
        clearDue = !clearShellCanvas();
    else if (frameDue && shown)
        frame();
}

// A report from the shell: a new stage gets a new canvas (the world starts again). One that
// cannot be taken leaves the last one's windows as they were.
bool takeReport(sd_bus_message* message, std::string& error)
{
    ShellReport report;
    if (!readShellMessage(message, report, error))
        return false;
    if (report.stageWidth != stageWidth || report.stageHeight != stageHeight) {
        if (std::int64_t{report.stageWidth} * report.stageHeight > largestCanvas) {
            error = "the shell reports a stage of " + std::to_string(report.stageWidth) + "x" +
                    std::to_string(report.stageHeight) + ", too large for a canvas";
            return false;
        }
        stageWidth = report.stageWidth;
        stageHeight = report.stageHeight;
        dropShellCanvas();
        if (!setScreenLayout(0, 0, stageWidth, stageHeight, makeShellCanvas) || canvasView().pixels == nullptr) {
            error = "no canvas for the shell's stage of " + std::to_string(stageWidth) + "x" + std::to_string(stageHeight);
            return false;
        }
        if (!passShellCanvas(sessionBus, shellOwnerName.c_str(), error))
            return false;
    }
    readShellReport(report, getpid(), shellPid, view);
    reportFailed = false;
    return true;
}

int changed(sd_bus_message* message, void*, sd_bus_error*)
{
    // Only the extension's reports count, and only while registered with it.
    const char* sender = sd_bus_message_get_sender(message);
    if (!registered() || sender == nullptr || shellOwnerName != sender)
        return 0;
    std::string error;
    if (!takeReport(message, error) && !reportFailed) {
        std::fprintf(stderr, "tarnwell: %s\n", error.c_str());
        reportFailed = true;
    }
    updateVisibility();
    return 0;
}

// Registers with the extension that owns its name now; false, with the reason, when it
// refused or did not answer.
bool registerWithShell(std::string& error)
{
    std::string owner;
    if (!shellOwner(sessionBus, owner, shellPid)) {
        error = "the GNOME Shell extension went away";
        return false;
    }
    sd_bus_error busError = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    int r = sd_bus_call_method(sessionBus, owner.c_str(), shellPath, shellInterface, "Register", &busError, &reply, "o",
                               menuPath);
    if (r < 0) {
        error = std::string("GNOME Shell did not show the snow: ") + (busError.message ? busError.message : std::strerror(-r));
        sd_bus_error_free(&busError);
        return false;
    }
    shellOwnerName = owner;
    // The stage is taken again: the canvas goes to this shell, whatever the last one had.
    stageWidth = stageHeight = 0;
    bool taken = takeReport(reply, error);
    sd_bus_message_unref(reply);
    if (!taken) {
        shellOwnerName.clear();
        forgetShell();
    }
    return taken;
}

void shellGone()
{
    shellOwnerName.clear();
    forgetShell();
    view = ShellView{};
    updateVisibility();
}

int ownerChanged(sd_bus_message* message, void*, sd_bus_error*)
{
    const char *name = nullptr, *before = nullptr, *after = nullptr;
    if (sd_bus_message_read(message, "sss", &name, &before, &after) < 0 || std::strcmp(name, shellName) != 0)
        return 0;
    if (registered())
        shellGone();
    if (after != nullptr && *after != '\0') {
        std::string error;
        if (!registerWithShell(error))
            std::fprintf(stderr, "tarnwell: %s; waiting for the extension to come back\n", error.c_str());
        updateVisibility();
    }
    return 0;
}

bool shellNamed()
{
    sd_bus_message* reply = nullptr;
    int owned = 0;
    bool asked = sd_bus_call_method(sessionBus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                    "NameHasOwner", nullptr, &reply, "s", shellName) >= 0 &&
                 sd_bus_message_read(reply, "b", &owned) > 0;
    sd_bus_message_unref(reply);
    return asked && owned;
}

// The extension's name has an owner, or got one soon after the shell said it is enabled; else
// false, with what the user must do.
bool extensionReady(std::string& advice)
{
    if (shellNamed())
        return true;
    if (!mendMissingExtension(sessionBus, advice))
        return false;
    std::uint64_t deadline = monotonicUs() + enableWait;
    while (!shellNamed()) {
        if (monotonicUs() >= deadline) {
            advice = std::string("the GNOME Shell extension ") + extensionUuid +
                     " is enabled but does not answer: log out and back in once";
            return false;
        }
        usleep(20000);
    }
    return true;
}

// The loop's connection is the session bus, which startTrayAndUpdates joins to it; here only
// what the dispatches changed is followed.
int prepareShell(int& fd, short&)
{
    fd = -1;
    updateVisibility();
    return -1;
}

void dispatchShell(short) {}

bool watchShell(std::string& error)
{
    std::string rule = std::string("type='signal',sender='org.freedesktop.DBus',interface='org.freedesktop.DBus',"
                                   "member='NameOwnerChanged',arg0='") + shellName + "'";
    if (sd_bus_add_match(sessionBus, &ownerSlot, rule.c_str(), ownerChanged, nullptr) < 0 ||
        sd_bus_match_signal(sessionBus, &changedSlot, nullptr, shellPath, shellInterface, "Changed", changed, nullptr) < 0) {
        error = "cannot follow the GNOME Shell extension on the session bus";
        return false;
    }
    return true;
}

void stopWatching()
{
    ownerSlot = sd_bus_slot_unref(ownerSlot);
    changedSlot = sd_bus_slot_unref(changedSlot);
}

int run()
{
    std::string error;
    if (!extensionReady(error)) {
        std::fprintf(stderr, "tarnwell: %s\n", error.c_str());
        return 1;
    }
    if (!startLoop({{prepareShell, dispatchShell}, frame, updateVisibility}))
        return 1;
    shellFrameAnswered = frameAnswered;
    present = presentShellFrame;
    windowSource = listShellWindows;
    bool started = watchShell(error);
    if (started) {
        // The menu's object is served before the shell's top-bar button asks for its rows.
        startTrayAndUpdates();
        started = registerWithShell(error);
    }
    if (!started) {
        std::fprintf(stderr, "tarnwell: %s\n", error.c_str());
        stopWatching();
        stopTrayAndUpdates();
        dropShellCanvas();
        return 1;
    }
    updateVisibility();
    bool polled = runLoop();
    stopWatching();
    forgetShell();
    stopTrayAndUpdates();  // closing the bus tells the extension the snow is gone
    dropShellCanvas();
    return polled ? 0 : 1;
}

}  // namespace

bool gnomeSession()
{
    // GNOME's session names itself in the list (also "ubuntu:GNOME"), but so do desktops
    // built on its parts without its shell: the shell's name on the bus settles it.
    const char* desktops = std::getenv("XDG_CURRENT_DESKTOP");
    if (desktops == nullptr)
        return false;
    std::istringstream list(desktops);
    bool named = false;
    for (std::string desktop; std::getline(list, desktop, ':');)
        named = named || desktop == "GNOME";
    if (!named)
        return false;
    sd_bus* session = nullptr;
    if (sd_bus_open_user(&session) < 0)
        return false;
    sd_bus_message* reply = nullptr;
    int owned = 0;
    bool asked = sd_bus_call_method(session, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                    "NameHasOwner", nullptr, &reply, "s", "org.gnome.Shell") >= 0 &&
                 sd_bus_message_read(reply, "b", &owned) > 0;
    sd_bus_message_unref(reply);
    sd_bus_flush_close_unref(session);
    return asked && owned;
}

int runGnome(const ProgramOptions& options)
{
    presentWholeCanvas = options.presentWhole;
    if (options.readbackAfter > 0 || options.dumpAfter > 0) {
        std::fprintf(stderr, "tarnwell: --selftest-readback and --selftest-dump are for X11 and Wayland; on GNOME "
                             "the tests take the shell's screenshots\n");
        return 2;
    }
    if (options.quit)
        return quitSessionInstance();
    // One per session, through the bus: a second start ends here, before it shows anything.
    if (!openBus()) {
        std::fprintf(stderr, "tarnwell: no session bus, which Tarnwell on GNOME needs to reach the shell\n");
        return 1;
    }
    SessionInstance instance = claimSessionInstance(sessionBus);
    if (instance != SessionInstance::claimed) {
        closeBus();
        return instance == SessionInstance::running ? 0 : 1;
    }
    int code = run();
    closeBus();
    return code;
}
