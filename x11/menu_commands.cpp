/*
 * Turns the core's menu rows into tray rows and carries out the command a row stands for. The rows
 * are built from the current state on each call, so a caller needs fresh ones after a command has
 * changed something. The command id links the two halves: trayRows copies it into the row and
 * runCommand switches on it.
 */
#include "menu_commands.h"

#include <unistd.h>

#include "autostart.h"
#include "commands.h"
#include "host.h"
#include "menu.h"
#include "notifications.h"
#include "update.h"
#include "world.h"

namespace {

// wchar_t holds a whole code point on Linux, so there are no surrogate pairs to join. U+00E9 takes
// the two-byte branch and becomes C3 A9; U+2026 takes the three-byte one and becomes E2 80 A6.
std::string utf8(const wchar_t* text)
{
    std::string out;
    for (; *text != L'\0'; ++text) {
        auto c = static_cast<std::uint32_t>(*text);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// The running program's absolute path, "" when it cannot be read.
std::string programPath()
{
    std::string path(4096, '\0');
    ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
    // readlink cuts a long path silently and adds no terminator, so a completely filled buffer
    // counts as a failure.
    if (length <= 0 || static_cast<std::size_t>(length) >= path.size())
        return {};
    path.resize(static_cast<std::size_t>(length));
    return path;
}

void toggleLogin()
{
    std::string path = programPath();
    // Without a path the setting is left untouched and the user is told, just as when the toggle
    // itself fails.
    if (path.empty() || !toggleStartAtLogin(path))
        notifyUser("Windows could not update the startup setting.");
}

}  // namespace

std::vector<TrayRow> trayRows()
{
    std::vector<TrayRow> rows;
    for (const MenuRow& row : menuRows({overlayPaused(), intensity, wind, startsAtLogin()})) {
        TrayRow tray;
        tray.command = row.id;
        // A row without text keeps its empty label, which makes it the separator.
        if (row.text != nullptr)
            tray.label = row.id == startupCommand ? "Start at Login" : utf8(row.text);
        // The range test needs the level ids to stay consecutive, from light to storm.
        if (row.id >= lightCommand && row.id <= stormCommand)
            tray.toggle = "radio";
        else if (row.id == windCommand || row.id == startupCommand)
            tray.toggle = "checkmark";
        tray.checked = row.checked;
        rows.push_back(tray);
    }
    return rows;
}

void runCommand(std::int32_t command)
{
    // An id without a case, such as a separator's, does nothing.
    switch (command) {
    case pauseCommand:
        if (overlayPaused())
            resumeOverlay();
        else
            pauseOverlay();
        break;
    case lightCommand:
    case steadyCommand:
    case stormCommand:
        // The level is the id's distance from 100, so renumbering these commands changes the level
        // set.
        setLevel(command - 100);
        resumeOverlay();
        break;
    case windCommand:
        toggleWind();
        break;
    case snowploughsCommand:
        resumeOverlay();
        sendSnowploughs();
        break;
    case santaCommand:
        resumeOverlay();
        sendSanta();
        break;
    case clearCommand:
        clearSnow();
        break;
    case startupCommand:
        toggleLogin();
        break;
    case updateCommand:
        checkUpdate(true);
        break;
    case quitCommand:
        quitOverlay();
        break;
    }
}
