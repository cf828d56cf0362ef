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

sd_bus* reportBus = nullptr;
sd_bus_slot* objectSlot = nullptr;
std::string kwinOwner;  // KWin's unique name: the only sender whose reports count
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

// Only the latest report counts: one that a later one replaces before the loop comes to it
// costs its arrival and no more.
int report(sd_bus_message* message, void*, sd_bus_error* error)
{
    const char* sender = sd_bus_message_get_sender(message);
    if (sender == nullptr || kwinOwner != sender)
        return sd_bus_error_set(error, SD_BUS_ERROR_ACCESS_DENIED, "Only KWin reports windows");
    sd_bus_message_unref(waiting);
    waiting = sd_bus_message_ref(message);
    return sd_bus_reply_method_return(message, "");
}

void readWaiting()
{
    std::uint64_t began = monotonicUs();
    const char* text = nullptr;
    KWinView next;
    std::string why = "KWin's window report is no text";
    if (sd_bus_message_read(waiting, "s", &text) >= 0 && readKWinReport(text, getpid(), next, why)) {
        view = std::move(next);
        reportFailed = false;
        ++reportsRead;
    } else if (!reportFailed) {
        // The last good report stays: a bad one loses nothing.
        std::fprintf(stderr, "tarnwell: %s\n", why.c_str());
        reportFailed = true;
    }
    waiting = sd_bus_message_unref(waiting);
    // The loop runs for as long as the reading took before the next is read: a flood of
    // reports megabytes long leaves the frames at least half the time.
    std::uint64_t ended = monotonicUs();
    readAgainAt = ended + (ended - began);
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
    sd_bus_call_method(reportBus, kwinName, "/Scripting", scriptingInterface, "unloadScript", nullptr, nullptr, "s",
                       scriptName);
}

// Scripting.start runs every loaded script that does not run yet, this one among them. Not
// the script's own run: KWin 5.27 numbers a new script by how many are loaded, so with others
// loaded and some gone its id can be one whose object path another script already holds, and
// run there reaches that one.
bool runScripts(std::string& error)
{
    sd_bus_error busError = SD_BUS_ERROR_NULL;
    bool ran = sd_bus_call_method(reportBus, kwinName, "/Scripting", scriptingInterface, "start", &busError, nullptr,
                                  "") >= 0;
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
    if (scriptFd < 0) {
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
        scriptFd = fd;
    }
    scriptPath = "/proc/" + std::to_string(getpid()) + "/fd/" + std::to_string(scriptFd);
    return true;
}

bool start(std::string& error)
{
    sd_bus_error busError = SD_BUS_ERROR_NULL;
    if (!askKWinOwner(reportBus, kwinOwner, &busError)) {
        fail(error, "KWin is not on the session bus", busError);
        sd_bus_error_free(&busError);
        return false;
    }

    if (sd_bus_add_object_vtable(reportBus, &objectSlot, objectPath, busName, reportTable, nullptr) < 0 ||
        sd_bus_request_name(reportBus, busName, 0) < 0) {
        error = std::string("cannot own the bus name ") + busName;
        return false;
    }
    if (!holdScript(error))
        return false;
    unloadScript();
    sd_bus_message* reply = nullptr;
    std::int32_t id = -1;
    bool ok = sd_bus_call_method(reportBus, kwinName, "/Scripting", scriptingInterface, "loadScript", &busError, &reply,
                                 "ss", scriptPath.c_str(), scriptName) >= 0 &&
              sd_bus_message_read(reply, "i", &id) >= 0;
    sd_bus_message_unref(reply);
    if (!ok || id < 0) {
        fail(error, "KWin did not load its window script", busError);
        sd_bus_error_free(&busError);
        return false;
    }
    scriptLoaded = true;
    return runScripts(error);
}

int loadedAgain(sd_bus_message* reply, void*, sd_bus_error*)
{
    loadSlot = sd_bus_slot_unref(loadSlot);
    std::int32_t id = -1;
    bool loaded = !sd_bus_message_is_method_error(reply, nullptr) && sd_bus_message_read(reply, "i", &id) >= 0 && id >= 0;
    if (!loaded && !loadFailed)
        std::fprintf(stderr, "tarnwell: KWin did not load its window script again: windows are no longer followed\n");
    loadFailed = !loaded;
    return 0;
}

// Unload, load and start go out together: KWin answers them in order. The script reports at
// once when it starts.
void reloadScript()
{
    sd_bus_call_method_async(reportBus, nullptr, kwinName, "/Scripting", scriptingInterface, "unloadScript", nullptr,
                             nullptr, "s", scriptName);
    loadSlot = sd_bus_slot_unref(loadSlot);
    sd_bus_call_method_async(reportBus, &loadSlot, kwinName, "/Scripting", scriptingInterface, "loadScript",
                             loadedAgain, nullptr, "ss", scriptPath.c_str(), scriptName);
    sd_bus_call_method_async(reportBus, nullptr, kwinName, "/Scripting", scriptingInterface, "start", nullptr, nullptr,
                             "");
}

// A question that goes unanswered says nothing yet: when KWin itself ends, the compositor's
// loss, a moment later, is the news. The second says that the windows are no longer followed.
void missedCheck()
{
    if (++unanswered == 2 && !lost) {
        std::fprintf(stderr, "tarnwell: KWin no longer answers on the session bus: windows are no longer followed\n");
        lost = true;
    }
}

int checked(sd_bus_message* reply, void*, sd_bus_error*)
{
    checkSlot = sd_bus_slot_unref(checkSlot);
    int loaded = 0;
    if (sd_bus_message_is_method_error(reply, nullptr) || sd_bus_message_read(reply, "b", &loaded) < 0) {
        missedCheck();
        return 0;
    }
    unanswered = 0;
    // KWin back on the bus, or on it under a new connection: its script's reports come from
    // there now, and the script is started afresh for one at once.
    const char* sender = sd_bus_message_get_sender(reply);
    bool renamed = sender != nullptr && kwinOwner != sender;
    if (renamed)
        kwinOwner = sender;
    if (lost) {
        std::fprintf(stderr, "tarnwell: KWin answers again: following the windows again\n");
        lost = false;
        reloadScript();
    } else if (!loaded) {
        if (!toldUnloaded)
            std::fprintf(stderr, "tarnwell: KWin's window script was unloaded: loading it again\n");
        toldUnloaded = true;
        reloadScript();
    } else if (renamed) {
        reloadScript();
    }
    return 0;
}

void checkScript()
{
    if (sd_bus_call_method_async(reportBus, &checkSlot, kwinName, "/Scripting", scriptingInterface, "isScriptLoaded",
                                 checked, nullptr, "s", scriptName) < 0)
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
    reportBus = sd_bus_ref(bus);
    if (!start(error)) {
        disconnectKWin();
        return false;
    }
    std::uint64_t deadline = monotonicUs() + firstReportWait;
    while (reportsRead == 0 && monotonicUs() < deadline) {
        if (waiting != nullptr)
            readWaiting();
        else if (sd_bus_process(reportBus, nullptr) == 0)
            sd_bus_wait(reportBus, deadline - monotonicUs());
    }
    if (reportsRead == 0) {
        error = "KWin's window script sent no report";
        disconnectKWin();
        return false;
    }
    checkAt = monotonicUs() + checkPeriod;
    return true;
}

void disconnectKWin()
{
    if (reportBus == nullptr)
        return;
    if (scriptLoaded)
        unloadScript();
    sd_bus_release_name(reportBus, busName);
    objectSlot = sd_bus_slot_unref(objectSlot);
    reportBus = sd_bus_unref(reportBus);
    kwinOwner.clear();
    scriptLoaded = reportFailed = false;
    reportsRead = 0;
    waiting = sd_bus_message_unref(waiting);
    readAgainAt = 0;
    checkSlot = sd_bus_slot_unref(checkSlot);
    loadSlot = sd_bus_slot_unref(loadSlot);
    unanswered = 0;
    lost = loadFailed = toldUnloaded = false;
    if (scriptFd >= 0)
        close(scriptFd);
    scriptFd = -1;
    view = KWinView{};
}

int kwinPrepare(int& fd, short& events)
{
    fd = -1;
    events = 0;
    if (reportBus == nullptr)
        return -1;
    std::uint64_t next = waiting != nullptr ? std::min(readAgainAt, checkAt) : checkAt;
    std::uint64_t now = monotonicUs();
    return now >= next ? 0 : static_cast<int>((next - now + 999) / 1000);
}

void kwinDispatch(short)
{
    if (reportBus == nullptr)
        return;
    std::uint64_t now = monotonicUs();
    if (waiting != nullptr && now >= readAgainAt)
        readWaiting();
    if (now >= checkAt) {
        if (checkSlot == nullptr)
            checkScript();
        checkAt = now + checkPeriod;
    }
}

void listKWinWindows(std::vector<WindowInfo>& windows)
{
    windows.insert(windows.end(), view.windows.begin(), view.windows.end());
}

bool kwinFullScreenActive()
{
    return view.activeFullScreen;
}
