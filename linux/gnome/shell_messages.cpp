/*
 * Unpacks the extension's D-Bus message step by step into a ShellReport, and asks the bus daemon
 * who owns the extension's name. Layout and windows come from one message whose read position
 * moves on with each step, so the layout must be read first. A step that fails puts its reason in
 * the error string and ends the chain; what was read until then stays in the report.
 */
#include "shell_messages.h"

#include <cstring>

namespace {

// Some reads of a failed read: the error says which part.
bool failed(int result, const char* part, std::string& error)
{
    // Zero passes too: for a read inside an array it means the end, which the loops test for
    // themselves.
    if (result >= 0)
        return false;
    error = std::string("the shell's report has no ") + part + " of the interface's type (" + std::strerror(-result) + ")";
    return true;
}

bool readLayout(sd_bus_message* m, ShellReport& report, std::string& error)
{
    if (failed(sd_bus_message_enter_container(m, 'r', "iiia(iiiiiiii)a(siiii)"), "layout", error) ||
        failed(sd_bus_message_read(m, "iii", &report.stageWidth, &report.stageHeight, &report.activeWorkspace),
               "stage", error) ||
        failed(sd_bus_message_enter_container(m, 'a', "(iiiiiiii)"), "monitor list", error))
        return false;
    for (;;) {
        ShellMonitor s{};
        int r = sd_bus_message_read(m, "(iiiiiiii)", &s.x, &s.y, &s.width, &s.height, &s.workX, &s.workY,
                                    &s.workWidth, &s.workHeight);
        if (failed(r, "monitor", error))
            return false;
        if (r == 0)
            break;
        report.monitors.push_back(s);
    }
    if (failed(sd_bus_message_exit_container(m), "monitor list's end", error) ||
        failed(sd_bus_message_enter_container(m, 'a', "(siiii)"), "chrome list", error))
        return false;
    for (;;) {
        ShellChrome c{};
        const char* kind = nullptr;
        int r = sd_bus_message_read(m, "(siiii)", &kind, &c.x, &c.y, &c.width, &c.height);
        if (failed(r, "chrome", error))
            return false;
        if (r == 0)
            break;
        // sd-bus lends the string out of the message, so the record takes a copy that may outlive
        // it.
        c.kind = kind;
        report.chrome.push_back(c);
    }
    return !failed(sd_bus_message_exit_container(m), "chrome list's end", error) &&
           !failed(sd_bus_message_exit_container(m), "layout's end", error);
}

bool readWindows(sd_bus_message* m, ShellReport& report, std::string& error)
{
    if (failed(sd_bus_message_enter_container(m, 'a', "(tiiiibibuii)"), "window list", error))
        return false;
    for (;;) {
        ShellWindow w{};
        // sd-bus stores a D-Bus boolean as an int; read straight into the record's bools it would
        // overwrite their neighbours.
        int minimised = 0, fullScreen = 0;
        int r = sd_bus_message_read(m, "(tiiiibibuii)", &w.id, &w.x, &w.y, &w.width, &w.height, &minimised,
                                    &w.workspace, &fullScreen, &w.type, &w.monitor, &w.pid);
        if (failed(r, "window", error))
            return false;
        if (r == 0)
            break;
        w.minimised = minimised != 0;
        w.fullScreen = fullScreen != 0;
        report.windows.push_back(w);
    }
    return !failed(sd_bus_message_exit_container(m), "window list's end", error);
}

}  // namespace

bool readShellMessage(sd_bus_message* message, ShellReport& report, std::string& error)
{
    report = ShellReport{};
    return readLayout(message, report, error) && readWindows(message, report, error);
}

bool shellOwner(sd_bus* bus, std::string& owner, std::int64_t& pid)
{
    sd_bus_message* reply = nullptr;
    const char* name = nullptr;
    bool owned = sd_bus_call_method(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                    "GetNameOwner", nullptr, &reply, "s", shellName) >= 0 &&
                 sd_bus_message_read(reply, "s", &name) > 0;
    // The name points into the reply, so it is copied before the unref. Without an owner the
    // caller's string stays as it was.
    if (owned)
        owner = name;
    sd_bus_message_unref(reply);
    if (!owned)
        return false;
    std::uint32_t id = 0;
    reply = nullptr;
    // Asked by unique name, so the id belongs to this same connection even if the well-known name
    // has changed hands since. A failure gives 0 and still returns true; readShellReport compares
    // only window pids above 0, so 0 marks no window as the shell's.
    pid = sd_bus_call_method(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                             "GetConnectionUnixProcessID", nullptr, &reply, "s", owner.c_str()) >= 0 &&
                  sd_bus_message_read(reply, "u", &id) > 0
              ? id
              : 0;
    sd_bus_message_unref(reply);
    return true;
}
