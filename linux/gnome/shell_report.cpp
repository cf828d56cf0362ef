#include "shell_report.h"

#include <limits>

namespace {

// Meta.WindowType's values.
enum MetaType : std::uint32_t {
    normalType, desktopType, dockType, dialogType, modalDialogType, toolbarType, menuType, utilityType,
    splashType, dropdownMenuType, popupMenuType, tooltipType, notificationType, comboType, dndType,
    overrideOtherType,
};

// Mutter's window ids count up from 1; the chrome's are numbered far above them.
constexpr WindowId chromeIdBase = WindowId{1} << 62;

// A rectangle with area inside the 32-bit screen space.
bool toRect(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h, Rect& rect)
{
    constexpr std::int64_t high = std::numeric_limits<std::int32_t>::max();
    if (w <= 0 || h <= 0 || x + w > high || y + h > high)
        return false;
    rect = {static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), static_cast<std::int32_t>(x + w),
            static_cast<std::int32_t>(y + h)};
    return true;
}

// Menus, tooltips, notifications, the desktop and the like carry no snow and hide none; so
// does a type this program does not know. A plain dialog is a window of its own.
bool auxiliaryType(std::uint32_t type)
{
    return type != normalType && type != dialogType && type != dockType;
}

// The monitor whose area holds the point, or null.
const ShellMonitor* monitorAt(const std::vector<ShellMonitor>& monitors, std::int32_t x, std::int32_t y)
{
    for (const ShellMonitor& m : monitors)
        if (x >= m.x && y >= m.y && std::int64_t{x} < std::int64_t{m.x} + m.width &&
            std::int64_t{y} < std::int64_t{m.y} + m.height)
            return &m;
    return nullptr;
}

}  // namespace

WindowId shellChromeId(std::size_t index)
{
    return chromeIdBase + index;
}

void readShellReport(const ShellReport& report, std::int64_t ownPid, std::int64_t shellPid, ShellView& view)
{
    view = ShellView{};
    std::vector<ShellMonitor> monitors;
    for (const ShellMonitor& m : report.monitors) {
        Rect area, work;
        if (!toRect(m.x, m.y, m.width, m.height, area) || !toRect(m.workX, m.workY, m.workWidth, m.workHeight, work))
            continue;
        monitors.push_back(m);
        view.monitors.push_back(area);
    }
    // The chrome lies above every window: over a full-screen window the shell hides it, and
    // then it is not reported.
    for (std::size_t i = 0; i < report.chrome.size(); ++i) {
        const ShellChrome& c = report.chrome[i];
        WindowInfo info;
        if (!toRect(c.x, c.y, c.width, c.height, info.rect))
            continue;
        info.id = shellChromeId(i);
        info.taskbar = true;
        const ShellMonitor* monitor = monitorAt(monitors, c.x, c.y);
        info.hasMonitor = monitor != nullptr;
        info.monitorTop = monitor ? monitor->workY : 0;
        info.panelAtTop = monitor != nullptr && c.y == monitor->y;
        view.windows.push_back(info);
    }
    bool frontFound = false;
    for (const ShellWindow& w : report.windows) {
        WindowInfo info;
        if (w.id == 0 || w.id >= chromeIdBase || !toRect(w.x, w.y, w.width, w.height, info.rect))
            continue;  // a new window is told first with an empty frame
        info.id = w.id;
        info.minimised = w.minimised;
        info.cloaked = w.workspace != -1 && w.workspace != report.activeWorkspace;
        info.taskbar = w.type == dockType;
        info.auxiliary = auxiliaryType(w.type);
        info.self = w.pid > 0 && (w.pid == ownPid || w.pid == shellPid);
        bool listed = w.monitor >= 0 && static_cast<std::size_t>(w.monitor) < report.monitors.size();
        const ShellMonitor* monitor = listed ? &report.monitors[static_cast<std::size_t>(w.monitor)] : nullptr;
        Rect work;
        info.hasMonitor = monitor != nullptr &&
                          toRect(monitor->workX, monitor->workY, monitor->workWidth, monitor->workHeight, work);
        info.monitorTop = info.hasMonitor ? work.top : 0;
        // The frontmost window the user sees decides whether the snow makes way.
        if (!frontFound && !info.minimised && !info.cloaked && !info.auxiliary && !info.taskbar && !info.self) {
            frontFound = true;
            view.activeFullScreen = w.fullScreen;
        }
        view.windows.push_back(info);
    }
}
