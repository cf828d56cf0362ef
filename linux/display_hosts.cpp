/*
 * A fixed table decides which display backend runs. A name from the options must match a row
 * exactly and skips the check whether the session offers it; without a name, the first row whose
 * check passes is taken.
 */
#include "display_hosts.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "gnome_program.h"
#include "wayland_program.h"
#include "x11_program.h"

namespace {

bool set(const char* variable)
{
    const char* value = std::getenv(variable);
    // A variable set to nothing counts as unset.
    return value != nullptr && *value != '\0';
}

bool waylandSession()
{
    const char* session = std::getenv("XDG_SESSION_TYPE");
    return set("WAYLAND_DISPLAY") || (session != nullptr && std::strcmp(session, "wayland") == 0);
}

// X11 is what is left when nothing else is offered.
bool always()
{
    return true;
}

// The order is the preference: a session that both gnome and wayland accept goes to gnome, and x11
// stays last because no row after it would be reached.
constexpr DisplayHost hosts[] = {
    {"gnome", gnomeSession, runGnome},
    {"wayland", waylandSession, runWayland},
    {"x11", always, runX11},
};

}  // namespace

const DisplayHost* displayHostNamed(const char* name)
{
    for (const DisplayHost& host : hosts)
        if (std::strcmp(host.name, name) == 0)
            return &host;
    return nullptr;
}

const DisplayHost* chosenDisplayHost(const ProgramOptions& options)
{
    if (options.display != nullptr) {
        if (const DisplayHost* host = displayHostNamed(options.display))
            return host;
        // Becomes "gnome or wayland or x11" in the message.
        std::string names;
        for (const DisplayHost& host : hosts)
            names += (names.empty() ? "" : " or ") + std::string(host.name);
        std::fprintf(stderr, "tarnwell: %s names no display backend (%s): \"%s\"\n", options.displayFrom,
                     names.c_str(), options.display);
        return nullptr;
    }
    for (const DisplayHost& host : hosts)
        if (host.offered())
            return &host;
    return nullptr;
}
