#include "kwin_windows.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "clock.h"
#include "kwin_report.h"

// The script's bytes (kwin_windows.js, compiled in by embed.cmake).
extern const char kwinScript[];
extern const std::size_t kwinScriptSize;

namespace {

constexpr const char* busName = "org.tarnwell.Windows";
constexpr const char* objectPath = "/Windows";
constexpr const char* kwinName = "org.kde.KWin";
constexpr const char* scriptingInterface = "org.kde.kwin.Scripting";
constexpr const char* scriptName = "tarnwell-windows";
constexpr std::uint64_t firstReportWait = 2000000;  // microseconds
constexpr std::uint64_t checkPeriod = 2000000;      // microseconds

// The link to KWin: the bus it reports on, the script and what its reports said.
struct KWinLink {
    sd_bus* bus = nullptr;
    sd_bus_slot* objectSlot = nullptr;
    std::string owner;  // KWin's unique name: the only sender whose reports count
    int scriptFd = -1;
    std::string scriptPath;
    bool reportFailed = false;
    bool scriptLoaded = false;
    std::uint64_t reportsRead = 0;
    KWinView view;
    // The latest report, not read yet, and when the next may be read (monotonic microseconds).
    sd_bus_message* waiting = nullptr;
    std::uint64_t readAgainAt = 0;
    // Whether the script still runs is asked every checkPeriod: nothing else tells of a script
    // unloaded behind the program's back, or of KWin gone from the bus.
    std::uint64_t checkAt = 0;
    sd_bus_slot* checkSlot = nullptr;  // the question on its way
    sd_bus_slot* loadSlot = nullptr;   // a load on its way
    int unanswered = 0;
    bool lost = false;        // told that the windows are no longer followed
    bool loadFailed = false;  // told that KWin did not load the script again
    bool toldUnloaded = false;
};
KWinLink kwin;

// Only the latest report counts: one that a later one replaces before the loop comes to it
// costs its arrival and no more.
int report(sd_bus_message* message, void*, sd_bus_error* error)
{
    const char* sender = sd_bus_message_get_sender(message);
    if (sender == nullptr || kwin.owner != sender)
        return sd_bus_error_set(error, SD_BUS_ERROR_ACCESS_DENIED, "Only KWin reports windows");
    sd_bus_message_unref(kwin.waiting);
    kwin.waiting = sd_bus_message_ref(message);
    return sd_bus_reply_method_return(message, "");
}

void readWaiting()
{
    std::uint64_t began = monotonicUs();
    const char* text = nullptr;
    KWinView next;
    std::string why = "KWin's window report is no text";
    if (sd_bus_message_read(kwin.waiting, "s", &text) >= 0 && readKWinReport(text, getpid(), next, why)) {
        kwin.view = std::move(next);
        kwin.reportFailed = false;
        ++kwin.reportsRead;
    } else if (!kwin.reportFailed) {
        // The last good report stays: a bad one loses nothing.
        std::fprintf(stderr, "tarnwell: %s\n", why.c_str());
        kwin.reportFailed = true;
    }
    kwin.waiting = sd_bus_message_unref(kwin.waiting);
    // The loop runs for as long as the reading took before the next is read: a flood of
    // reports megabytes long leaves the frames at least half the time.
    std::uint64_t ended = monotonicUs();
    kwin.readAgainAt = ended + (ended - began);
}

const sd_bus_vtable reportTable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("Report", "s", "", report, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_VTABLE_END,
};

// KWin's unique name on the bus; false when it has none.
bool askKWinOwner(sd_bus* bus, std::string& owner, sd_bus_error* busError)
{
    sd_bus_message* reply = nullptr;
    const char* name = nullptr;
    bool owned = sd_bus_call_method(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                    "GetNameOwner", busError, &reply, "s", kwinName) >= 0 &&
                 sd_bus_message_read(reply, "s", &name) >= 0;
    if (owned)
        owner = name;
    sd_bus_message_unref(reply);
    return owned;
}

bool fail(std::string& error, const std::string& what, const sd_bus_error& busError)
{
    error = what + (busError.message ? std::string(": ") + busError.message : std::string());
    return false;
}

void unloadScript()
{
    sd_bus_call_method(kwin.bus, kwinName, "/Scripting", scriptingInterface, "unloadScript", nullptr, nullptr, "s",
                       scriptName);
}

// Scripting.start runs every loaded script that does not run yet, this one among them. Not
// the script's own run: KWin 5.27 numbers a new script by how many are loaded, so with others
// loaded and some gone its id can be one whose object path another script already holds, and
// run there reaches that one.
bool runScripts(std::string& error)
{
    sd_bus_error busError = SD_BUS_ERROR_NULL;
    bool ran =
        sd_bus_call_method(kwin.bus, kwinName, "/Scripting", scriptingInterface, "start", &busError, nullptr, "") >= 0;
    if (!ran)
        fail(error, "KWin did not run the window script", busError);
    sd_bus_error_free(&busError);
    return ran;
}

// KWin loads a script from a path. The program hands over its own copy as a sealed memfd,
// which KWin opens through /proc: no file to install or leave behind, none another user
// could put there instead.
bool holdScript(std::string& error)
{
    if (kwin.scriptFd < 0) {
        int fd = memfd_create("tarnwell-kwin-windows.js", MFD_CLOEXEC | MFD_ALLOW_SEALING);
        std::size_t written = 0;
        while (fd >= 0 && written < kwinScriptSize) {
            ssize_t n = write(fd, kwinScript + written, kwinScriptSize - written);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            written += static_cast<std::size_t>(n);
        }
        if (fd < 0 || written < kwinScriptSize ||
            fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL) < 0) {
            error = std::string("cannot hold KWin's window script: ") + std::strerror(errno);
            if (fd >= 0)
                close(fd);
            return false;
        }
        kwin.scriptFd = fd;
    }
    kwin.scriptPath = "/proc/" + std::to_string(getpid()) + "/fd/" + std::to_string(kwin.scriptFd);
    return true;
}

bool start(std::string& error)
{
    sd_bus_error busError = SD_BUS_ERROR_NULL;
    if (!askKWinOwner(kwin.bus, kwin.owner, &busError)) {
        fail(error, "KWin is not on the session bus", busError);
        sd_bus_error_free(&busError);
        return false;
    }

    if (sd_bus_add_object_vtable(kwin.bus, &kwin.objectSlot, objectPath, busName, reportTable, nullptr) < 0 ||
        sd_bus_request_name(kwin.bus, busName, 0) < 0) {
        error = std::string("cannot own the bus name ") + busName;
        return false;
    }
    if (!holdScript(error))
        return false;
    unloadScript();
    sd_bus_message* reply = nullptr;
    std::int32_t id = -1;
    bool ok = sd_bus_call_method(kwin.bus, kwinName, "/Scripting", scriptingInterface, "loadScript", &busError, &reply,
                                 "ss", kwin.scriptPath.c_str(), scriptName) >= 0 &&
              sd_bus_message_read(reply, "i", &id) >= 0;
    sd_bus_message_unref(reply);
    if (!ok || id < 0) {
        fail(error, "KWin did not load its window script", busError);
        sd_bus_error_free(&busError);
        return false;
    }
    kwin.scriptLoaded = true;
    return runScripts(error);
}

int loadedAgain(sd_bus_message* reply, void*, sd_bus_error*)
{
    kwin.loadSlot = sd_bus_slot_unref(kwin.loadSlot);
    std::int32_t id = -1;
    bool loaded = !sd_bus_message_is_method_error(reply, nullptr) && sd_bus_message_read(reply, "i", &id) >= 0 && id >= 0;
    if (!loaded && !kwin.loadFailed)
        std::fprintf(stderr, "tarnwell: KWin did not load its window script again: windows are no longer followed\n");
    kwin.loadFailed = !loaded;
    return 0;
}

// Unload, load and start go out together: KWin answers them in order. The script reports at
// once when it starts.
void reloadScript()
{
    sd_bus_call_method_async(kwin.bus, nullptr, kwinName, "/Scripting", scriptingInterface, "unloadScript", nullptr,
                             nullptr, "s", scriptName);
    kwin.loadSlot = sd_bus_slot_unref(kwin.loadSlot);
    sd_bus_call_method_async(kwin.bus, &kwin.loadSlot, kwinName, "/Scripting", scriptingInterface, "loadScript",
                             loadedAgain, nullptr, "ss", kwin.scriptPath.c_str(), scriptName);
    sd_bus_call_method_async(kwin.bus, nullptr, kwinName, "/Scripting", scriptingInterface, "start", nullptr, nullptr,
                             "");
}

// A question that goes unanswered says nothing yet: when KWin itself ends, the compositor's
// loss, a moment later, is the news. The second says that the windows are no longer followed.
void missedCheck()
{
    if (++kwin.unanswered == 2 && !kwin.lost) {
        std::fprintf(stderr, "tarnwell: KWin no longer answers on the session bus: windows are no longer followed\n");
        kwin.lost = true;
    }
}

int checked(sd_bus_message* reply, void*, sd_bus_error*)
{
    kwin.checkSlot = sd_bus_slot_unref(kwin.checkSlot);
    int loaded = 0;
    if (sd_bus_message_is_method_error(reply, nullptr) || sd_bus_message_read(reply, "b", &loaded) < 0) {
        missedCheck();
        return 0;
    }
    kwin.unanswered = 0;
    // KWin back on the bus, or on it under a new connection: its script's reports come from
    // there now, and the script is started afresh for one at once.
    const char* sender = sd_bus_message_get_sender(reply);
    bool renamed = sender != nullptr && kwin.owner != sender;
    if (renamed)
        kwin.owner = sender;
    if (kwin.lost) {
        std::fprintf(stderr, "tarnwell: KWin answers again: following the windows again\n");
        kwin.lost = false;
        reloadScript();
    } else if (!loaded) {
        if (!kwin.toldUnloaded)
            std::fprintf(stderr, "tarnwell: KWin's window script was unloaded: loading it again\n");
        kwin.toldUnloaded = true;
        reloadScript();
    } else if (renamed) {
        reloadScript();
    }
    return 0;
}

void checkScript()
{
    if (sd_bus_call_method_async(kwin.bus, &kwin.checkSlot, kwinName, "/Scripting", scriptingInterface,
                                 "isScriptLoaded", checked, nullptr, "s", scriptName) < 0)
        missedCheck();
}

}  // namespace

bool kwinOnBus(sd_bus* bus)
{
    std::string owner;
    return bus != nullptr && askKWinOwner(bus, owner, nullptr);
}

bool connectKWin(sd_bus* bus, std::string& error)
{
    if (bus == nullptr) {
        error = "no session bus to reach KWin on";
        return false;
    }
    kwin.bus = sd_bus_ref(bus);
    if (!start(error)) {
        disconnectKWin();
        return false;
    }
    std::uint64_t deadline = monotonicUs() + firstReportWait;
    while (kwin.reportsRead == 0 && monotonicUs() < deadline) {
        if (kwin.waiting != nullptr)
            readWaiting();
        else if (sd_bus_process(kwin.bus, nullptr) == 0)
            sd_bus_wait(kwin.bus, deadline - monotonicUs());
    }
    if (kwin.reportsRead == 0) {
        error = "KWin's window script sent no report";
        disconnectKWin();
        return false;
    }
    kwin.checkAt = monotonicUs() + checkPeriod;
    return true;
}

void disconnectKWin()
{
    if (kwin.bus == nullptr)
        return;
    if (kwin.scriptLoaded)
        unloadScript();
    sd_bus_release_name(kwin.bus, busName);
    sd_bus_slot_unref(kwin.objectSlot);
    sd_bus_unref(kwin.bus);
    sd_bus_message_unref(kwin.waiting);
    sd_bus_slot_unref(kwin.checkSlot);
    sd_bus_slot_unref(kwin.loadSlot);
    if (kwin.scriptFd >= 0)
        close(kwin.scriptFd);
    kwin = KWinLink{};
}

int kwinPrepare(int& fd, short& events)
{
    fd = -1;
    events = 0;
    if (kwin.bus == nullptr)
        return -1;
    std::uint64_t next = kwin.waiting != nullptr ? std::min(kwin.readAgainAt, kwin.checkAt) : kwin.checkAt;
    std::uint64_t now = monotonicUs();
    return now >= next ? 0 : static_cast<int>((next - now + 999) / 1000);
}

void kwinDispatch(short)
{
    if (kwin.bus == nullptr)
        return;
    std::uint64_t now = monotonicUs();
    if (kwin.waiting != nullptr && now >= kwin.readAgainAt)
        readWaiting();
    if (now >= kwin.checkAt) {
        if (kwin.checkSlot == nullptr)
            checkScript();
        kwin.checkAt = now + checkPeriod;
    }
}

void listKWinWindows(std::vector<WindowInfo>& windows)
{
    windows.insert(windows.end(), kwin.view.windows.begin(), kwin.view.windows.end());
}

bool kwinFullScreenActive()
{
    return kwin.view.activeFullScreen;
}
