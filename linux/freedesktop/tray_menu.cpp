#include "tray_menu.h"

#include <unistd.h>

#include <algorithm>

#include "autostart.h"
#include "clock.h"
#include "hosting.h"
#include "loop.h"
#include "menu.h"
#include "menu_commands.h"
#include "notifications.h"
#include "pause.h"
#include "update.h"

namespace {

// The running program's absolute path, "" when it cannot be read.
std::string programPath()
{
    std::string path(4096, '\0');
    ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= path.size())
        return {};
    path.resize(static_cast<std::size_t>(length));
    // An upgrade replaces the file under the running program: the kernel then names the old
    // one "PATH (deleted)", and PATH holds the new program, which is the one to start.
    const std::string deleted = " (deleted)";
    if (path.size() > deleted.size() && path.compare(path.size() - deleted.size(), deleted.size(), deleted) == 0) {
        std::string installed = path.substr(0, path.size() - deleted.size());
        if (access(installed.c_str(), X_OK) == 0)
            return installed;
    }
    return path;
}

// Clicking these twice undoes the first click.
bool flipsSetting(std::int32_t command)
{
    return command == pauseCommand || command == windCommand || command == startupCommand;
}

struct RowClicks {
    std::int32_t command;
    std::size_t count;
    std::size_t last;  // the last click's place in the group
};

// The commands a group of clicks comes to: each row once, in the order of the rows' last
// clicks; a row that flips a setting only when clicked an odd number of times. The rows are
// the menu's few, so looking each click up among them is cheap.
std::vector<std::int32_t> netCommands(const std::vector<std::int32_t>& commands)
{
    std::vector<RowClicks> rows;
    for (std::size_t i = 0; i < commands.size(); ++i) {
        auto seen = std::find_if(rows.begin(), rows.end(), [&](const RowClicks& r) { return r.command == commands[i]; });
        if (seen == rows.end()) {
            rows.push_back({commands[i], 1, i});
        } else {
            ++seen->count;
            seen->last = i;
        }
    }
    std::sort(rows.begin(), rows.end(), [](const RowClicks& a, const RowClicks& b) { return a.last < b.last; });
    std::vector<std::int32_t> net;
    for (const RowClicks& r : rows)
        if (!flipsSetting(r.command) || r.count % 2 == 1)
            net.push_back(r.command);
    return net;
}

void runHostAction(HostAction action)
{
    switch (action) {
    case HostAction::none:
        break;
    case HostAction::showOverlay:
    case HostAction::hideOverlay:
        overlayPauseChanged();
        break;
    case HostAction::toggleStartup: {
        std::string path = programPath();
        if (path.empty() || !toggleStartAtLogin(path))
            notifyUser(startAtLoginFailureText);
        break;
    }
    case HostAction::checkForUpdates:
        checkUpdate(true);
        break;
    case HostAction::quit:
        quitLoop();
        break;
    }
}

}  // namespace

std::vector<TrayRow> trayRows()
{
    std::vector<TrayRow> rows;
    for (const MenuRow& row : menuRows({paused, snowIntensity(), windOn(), startsAtLogin()}, "Start at Login")) {
        TrayRow tray;
        tray.command = row.id;
        if (row.label != nullptr)
            tray.label = row.label;
        if (row.id >= lightCommand && row.id <= stormCommand)
            tray.toggle = "radio";
        else if (row.id == windCommand || row.id == startupCommand)
            tray.toggle = "checkmark";
        tray.checked = row.checked;
        rows.push_back(tray);
    }
    return rows;
}

void chooseRows(const std::vector<std::int32_t>& commands)
{
    HostAction overlay = HostAction::none;
    for (std::int32_t command : netCommands(commands)) {
        HostAction action = runCommand(command, monotonicMs());
        if (action == HostAction::showOverlay || action == HostAction::hideOverlay)
            overlay = action;
        else
            runHostAction(action);
    }
    runHostAction(overlay);
}
