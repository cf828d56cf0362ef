/*
 * Asks GNOME Shell over the caller's bus how the extension stands, and turns the answer into true,
 * or into false with advice for the user. mendMissingExtension goes from the widest cause to the
 * narrowest: no answer at all, extensions turned off for the session, an extension the shell
 * doesn't know, then the state the shell gives for it. A disabled extension is the one case acted
 * on here, through enable; the disk and the shell's version serve just to word the advice. The
 * calls are synchronous, so the caller waits for the shell's replies. Nothing is kept between
 * calls.
 */
#include "extension_state.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

const char* const extensionUuid = TARNWELL_GNOME_UUID;

namespace {

constexpr const char* gnomeShellName = "org.gnome.Shell";
constexpr const char* gnomeShellPath = "/org/gnome/Shell";
constexpr const char* extensionsInterface = "org.gnome.Shell.Extensions";

// The states of the shell's ExtensionState.
constexpr double enabledState = 1, disabledState = 2, errorState = 3, outOfDateState = 4, initializedState = 6;

// A property of the shell's: false when it did not answer with one of that type.
bool shellProperty(sd_bus* bus, const char* interface, const char* name, char type, void* value)
{
    sd_bus_error error = SD_BUS_ERROR_NULL;
    // For type 'b' sd-bus writes a whole int through value, so the caller must pass an int; a bool
    // would be overrun.
    int r = sd_bus_get_property_trivial(bus, gnomeShellName, gnomeShellPath, interface, name, &error, type, value);
    sd_bus_error_free(&error);
    return r >= 0;
}

// Empty when the shell gives no version. sd-bus hands over an allocated string, so it is copied
// into text and then freed; freeing the null left by a failure does nothing.
std::string shellVersion(sd_bus* bus)
{
    char* version = nullptr;
    sd_bus_error error = SD_BUS_ERROR_NULL;
    std::string text;
    if (sd_bus_get_property_string(bus, gnomeShellName, gnomeShellPath, "org.gnome.Shell", "ShellVersion", &error, &version) >= 0)
        text = version;
    std::free(version);
    sd_bus_error_free(&error);
    return text;
}

// The extension's folder in one of the places the shell looks at start.
bool installedOnDisk()
{
    // A relative XDG_DATA_HOME is passed over in favour of HOME. With HOME=/home/a and no XDG
    // variables the list becomes /home/a/.local/share:/usr/local/share:/usr/share. Without either
    // folder it starts with ':', and the loop skips the empty entry.
    std::string places;
    if (const char* home = std::getenv("XDG_DATA_HOME"); home != nullptr && *home == '/')
        places = home;
    else if (const char* user = std::getenv("HOME"); user != nullptr && *user == '/')
        places = std::string(user) + "/.local/share";
    const char* system = std::getenv("XDG_DATA_DIRS");
    places += std::string(":") + (system != nullptr && *system != '\0' ? system : "/usr/local/share:/usr/share");
    std::istringstream list(places);
    for (std::string place; std::getline(list, place, ':');)
        if (!place.empty() &&
            access((place + "/gnome-shell/extensions/" + extensionUuid + "/metadata.json").c_str(), R_OK) == 0)
            return true;
    return false;
}

// The info's state and error text; false when the shell knows no such extension.
bool extensionInfo(sd_bus* bus, double& state, std::string& failure, std::string& advice)
{
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    int r = sd_bus_call_method(bus, gnomeShellName, gnomeShellPath, extensionsInterface, "GetExtensionInfo", &error, &reply, "s",
                               extensionUuid);
    if (r < 0) {
        // The filled advice is what tells a failed call from an unknown extension: both return
        // false, but the second leaves advice untouched.
        advice = std::string("GNOME Shell did not say how its extension ") + extensionUuid + " stands (" +
                 (error.message ? error.message : std::strerror(-r)) + ")";
        sd_bus_error_free(&error);
        return false;
    }
    // One entry of any key makes the extension known; an empty dictionary means the shell has none
    // by this UUID.
    bool known = false;
    state = 0;
    if (sd_bus_message_enter_container(reply, 'a', "{sv}") > 0) {
        while (sd_bus_message_enter_container(reply, 'e', "sv") > 0) {
            const char* key = nullptr;
            sd_bus_message_read(reply, "s", &key);
            known = true;
            const char* text = nullptr;
            // The read inside the condition does the work, hence the empty body. A value of
            // another type fails the read and ends in the skip below.
            if (key != nullptr && std::strcmp(key, "state") == 0 && sd_bus_message_read(reply, "v", "d", &state) > 0) {
            } else if (key != nullptr && std::strcmp(key, "error") == 0 &&
                       sd_bus_message_read(reply, "v", "s", &text) > 0) {
                // text points into the reply, so it must be copied before the unref.
                failure = text;
            } else {
                sd_bus_message_skip(reply, "v");
            }
            // An entry can be left only once its key and value are both consumed; otherwise the
            // next one could not be entered.
            sd_bus_message_exit_container(reply);
        }
    }
    sd_bus_message_unref(reply);
    return known;
}

bool enable(sd_bus* bus, std::string& advice)
{
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    int done = 0;
    bool asked = sd_bus_call_method(bus, gnomeShellName, gnomeShellPath, extensionsInterface, "EnableExtension", &error, &reply,
                                    "s", extensionUuid) >= 0 &&
                 sd_bus_message_read(reply, "b", &done) > 0;
    sd_bus_message_unref(reply);
    // The shell can also answer and say no; then there is no error message and the brackets are
    // left out.
    if (!asked || !done) {
        advice = std::string("the GNOME Shell extension ") + extensionUuid + " is disabled and the shell would not enable it" +
                 (error.message ? std::string(" (") + error.message + ")" : std::string()) +
                 ": enable it in the Extensions app";
        sd_bus_error_free(&error);
        return false;
    }
    std::fprintf(stderr, "tarnwell: the GNOME Shell extension %s was disabled; enabled it through the shell's "
                         "extensions interface (turn it off in the Extensions app)\n", extensionUuid);
    return true;
}

}  // namespace

bool mendMissingExtension(sd_bus* bus, std::string& advice)
{
    int userExtensions = 1;
    if (!shellProperty(bus, extensionsInterface, "UserExtensionsEnabled", 'b', &userExtensions)) {
        advice = "GNOME Shell does not answer on its extensions interface (org.gnome.Shell.Extensions), which "
                 "Tarnwell needs to show its snow";
        return false;
    }
    if (!userExtensions) {
        advice = "extensions are turned off in this session's settings (org.gnome.shell disable-user-extensions): "
                 "turn them on in the Extensions app, or run: gsettings set org.gnome.shell disable-user-extensions false";
        return false;
    }
    double state = 0;
    std::string failure;
    // advice must arrive empty, or an unknown extension would be taken for a failed call.
    if (!extensionInfo(bus, state, failure, advice)) {
        if (!advice.empty())
            return false;
        if (installedOnDisk()) {
            advice = std::string("the GNOME Shell extension ") + extensionUuid +
                     " was installed after GNOME Shell started: log out and back in once";
        } else {
            std::string version = shellVersion(bus);
            // atoi stops at the first non-digit: "46.1" gives 46 and the -gnome-45 archive, "44.3"
            // the -gnome-43 one. An unanswered version gives 0, so -gnome-43 too.
            bool modules = std::atoi(version.c_str()) >= 45;
            advice = std::string("the GNOME Shell extension ") + extensionUuid +
                     " is missing: install the package tarnwell, or run: gnome-extensions install " + extensionUuid +
                     (modules ? "-gnome-45" : "-gnome-43") + ".shell-extension.zip, then log out and back in once";
        }
        return false;
    }
    // The states come as doubles, but small whole numbers are exact, so == is reliable.
    if (state == disabledState || state == initializedState)
        return enable(bus, advice);
    // Enabled while the shell still starts (at login): its name comes in a moment.
    if (state == enabledState)
        return true;
    if (state == errorState)
        advice = std::string("the GNOME Shell extension ") + extensionUuid + " failed in the shell (" + failure +
                 "): reinstall the package tarnwell, then log out and back in once";
    else if (state == outOfDateState)
        advice = std::string("the GNOME Shell extension ") + extensionUuid + " does not support GNOME Shell " +
                 shellVersion(bus) + ": install the package tarnwell made for it";
    else
        advice = std::string("the GNOME Shell extension ") + extensionUuid + " is not ready (state " +
                 std::to_string(static_cast<int>(state)) + "): try again in a moment";
    return false;
}
