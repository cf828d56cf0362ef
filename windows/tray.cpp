// The notification-area icon and its menu: the program's whole user interface.
#include "tray.h"

#include <shellapi.h>

#include <cwchar>
#include <string>

#include "hosting.h"
#include "menu.h"
#include "menu_commands.h"
#include "overlay_window.h"
#include "pause.h"
#include "startup.h"
#include "update.h"
#include "wide.h"

namespace {

NOTIFYICONDATAW tray{};

// Only the value's presence counts: one that points to another copy still shows the check
// mark, and choosing the item removes it.
bool runEntryExists()
{
    return RegGetValueW(HKEY_CURRENT_USER, startup::key, startup::name, RRF_RT_REG_SZ, nullptr, nullptr,
                        nullptr) == ERROR_SUCCESS;
}

void toggleRunEntry()
{
    constexpr DWORD pathSize = 32768;
    std::wstring path(pathSize, L'\0');
    DWORD length = GetModuleFileNameW(nullptr, path.data(), pathSize);
    // A full buffer means the path was cut short.
    if (length != 0 && length < pathSize) {
        path.resize(length);
        // Decided from the registry, not from the menu: it may have changed while the menu was open.
        if (startup::set(path, !runEntryExists()))
            return;
    }
    MessageBoxW(nullptr, wide(startupFailureText).c_str(), L"Tarnwell", MB_ICONERROR);
}

void run(std::int32_t command)
{
    switch (runCommand(command, GetTickCount64())) {
    case HostAction::none:
        break;
    case HostAction::showOverlay:
        ShowWindow(overlay, SW_SHOWNOACTIVATE);
        break;
    case HostAction::hideOverlay:
        ShowWindow(overlay, SW_HIDE);
        break;
    case HostAction::toggleStartup:
        toggleRunEntry();
        break;
    case HostAction::checkForUpdates:
        checkUpdate(true);
        break;
    case HostAction::quit:
        DestroyWindow(overlay);
        break;
    }
}

// Built afresh for every click so the labels and check marks show the current state.
std::int32_t chooseCommand()
{
    POINT point{};
    GetCursorPos(&point);
    HMENU menu = CreatePopupMenu();
    if (menu == nullptr)
        return noCommand;
    for (const MenuRow& row : menuRows({paused, snowIntensity(), windOn(), runEntryExists()}, "Start with Windows")) {
        if (row.label == nullptr)
            AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        else
            AppendMenuW(menu, MF_STRING | (row.checked ? MF_CHECKED : 0), row.id, wide(row.label).c_str());
    }
    // Our window must be foreground before calling TrackPopupMenu or the menu will not
    // disappear when the user clicks elsewhere.
    SetForegroundWindow(overlay);
    std::int32_t command = TrackPopupMenu(menu, TPM_RIGHTBUTTON | TPM_NONOTIFY | TPM_RETURNCMD, point.x,
                                          point.y, 0, overlay, nullptr);
    DestroyMenu(menu);
    // Lets the shell see that the menu is finished, so the next click opens it again.
    PostMessageW(overlay, WM_NULL, 0, 0);
    return command;
}

}  // namespace

void addTrayIcon(HINSTANCE instance)
{
    // The image drawn for the notification area's size; the large one would be scaled down
    // and blurred.
    HICON icon = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                               GetSystemMetrics(SM_CYSMICON), 0));
    tray.cbSize = sizeof(tray);
    tray.hWnd = overlay;
    tray.uID = 1;
    tray.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    tray.uCallbackMessage = trayMessage;
    tray.hIcon = icon;
    wcsncpy(tray.szTip, L"Tarnwell", ARRAYSIZE(tray.szTip) - 1);
    Shell_NotifyIconW(NIM_ADD, &tray);
}

void restoreTrayIcon()
{
    if (tray.hWnd != nullptr)
        Shell_NotifyIconW(NIM_ADD, &tray);
}

void removeTrayIcon()
{
    Shell_NotifyIconW(NIM_DELETE, &tray);
    if (tray.hIcon != nullptr)
        DestroyIcon(tray.hIcon);
}

void trayNotify(LPARAM message)
{
    // Without NIM_SETVERSION the callback carries the mouse message itself.
    if (message != WM_LBUTTONUP && message != WM_RBUTTONUP)
        return;
    run(chooseCommand());
}
