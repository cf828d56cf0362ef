// The window source of the snow scan: the desktop's top-level windows, front to back, as
// EnumWindows reports them. Which of them carry snow is the core's decision; which are
// taskbars is this file's.
#include "window_source.h"

#include <windows.h>
#include <dwmapi.h>

#include <cwchar>
#include <utility>

#include "overlay_window.h"

namespace {

BOOL CALLBACK findWindow(HWND window, LPARAM list)
{
    auto& windows = *reinterpret_cast<std::vector<WindowInfo>*>(list);
    WindowInfo info;
    info.id = reinterpret_cast<WindowId>(window);
    info.self = window == overlay;
    info.visible = IsWindowVisible(window) != 0;
    info.minimised = IsIconic(window) != 0;
    // Most top-level windows are hidden helpers: the scan skips them on these answers alone,
    // so they are not asked for their class, styles, frame or monitor.
    if (info.self || !info.visible || info.minimised) {
        windows.push_back(std::move(info));
        return TRUE;
    }

    // The taskbars carry snow whatever their styles.
    wchar_t className[128] = L"";
    if (GetClassNameW(window, className, 128) > 0)
        info.taskbar =
            std::wcscmp(className, L"Shell_TrayWnd") == 0 || std::wcscmp(className, L"Shell_SecondaryTrayWnd") == 0;

    LONG_PTR exStyle = GetWindowLongPtrW(window, GWL_EXSTYLE);
    LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
    info.auxiliary = (exStyle & (WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE)) != 0;
    info.child = (style & WS_CHILD) != 0;

    DWORD cloaked = 0;
    if (FAILED(DwmGetWindowAttribute(window, DWMWA_CLOAKED, &cloaked, sizeof cloaked)))
        cloaked = 0;
    info.cloaked = cloaked != 0;

    // Wine answers E_NOTIMPL here, so the window rectangle is the usual answer there.
    RECT frame{};
    info.hasRect = SUCCEEDED(DwmGetWindowAttribute(window, DWMWA_EXTENDED_FRAME_BOUNDS, &frame, sizeof frame))
        || GetWindowRect(window, &frame) != 0;
    info.rect = {frame.left, frame.top, frame.right, frame.bottom};

    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    HMONITOR handle = MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST);
    info.hasMonitor = handle && GetMonitorInfoW(handle, &monitor) != 0;
    info.monitorTop = info.hasMonitor ? monitor.rcMonitor.top : 0;

    windows.push_back(std::move(info));
    return TRUE;
}

}  // namespace

void listWindows(std::vector<WindowInfo>& windows)
{
    EnumWindows(findWindow, reinterpret_cast<LPARAM>(&windows));
}
