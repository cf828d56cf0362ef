#include "tray_menu.h"

#include <time.h>
#include <unistd.h>

#include "autostart.h"
#include "host.h"
#include "menu.h"
#include "menu_commands.h"
#include "notifications.h"
#include "pause.h"
#include "update.h"
#include "world.h"

namespace {

std::uint64_t monotonicNow()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<std::uint64_t>(t.tv_sec) * 1000u + static_cast<std::uint64_t>(t.tv_nsec) / 1000000u;
}

// The running program's absolute path, "" when it cannot be read.
std::string programPath()
{
    std::string path(4096, '\0');
    ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= path.size())
        return {};
    path.resize(static_cast<std::size_t>(length));
    return path;
}

}  // namespace

std::vector<TrayRow> trayRows()
{
    std::vector<TrayRow> rows;
    for (const MenuRow& row : menuRows({paused, intensity, wind, startsAtLogin()}, "Start at Login")) {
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

void chooseRow(std::int32_t command)
{
    switch (runCommand(command, monotonicNow())) {
    case HostStep::none:
        break;
    case HostStep::showOverlay:
        resumeOverlay();
        break;
    case HostStep::hideOverlay:
        pauseOverlay();
        break;
    case HostStep::toggleStartup: {
        std::string path = programPath();
        if (path.empty() || !toggleStartAtLogin(path))
            notifyUser(startupFailureText);
        break;
    }
    case HostStep::checkForUpdates:
        checkUpdate(true);
        break;
    case HostStep::quit:
        quitOverlay();
        break;
    }
}
