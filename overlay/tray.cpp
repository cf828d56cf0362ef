// The notification-area icon and its menu: the program's whole user interface.
#include "tray.h"

#include <shellapi.h>

#include <cwchar>
#include <string>

#include "commands.h"
#include "menu.h"
#include "overlay.h"
#include "startup.h"
#include "update.h"
#include "world.h"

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
    MessageBoxW(nullptr, L"Windows could not update the startup setting.", L"Tarnwell", MB_ICONERROR);
}

void pauseOrResume()
{
    if (paused) {
        resume();
        return;
    }
    paused = true;
    ShowWindow(overlay, SW_HIDE);
    previousTime = GetTickCount64();
}

void run(std::int32_t command)
{
    switch (command) {
    case pauseCommand:
        pauseOrResume();
        break;
    case lightCommand:
    case steadyCommand:
    case stormCommand:
        setLevel(command - 100);
        resume();
        break;
    case windCommand:
        toggleWind();
        break;
    case snowploughsCommand:
        resume();
        sendSnowploughs();
        break;
    case santaCommand:
        resume();
        sendSanta();
        break;
    case clearCommand:
        clearSnow();
        break;
    case startupCommand:
        toggleRunEntry();
        break;
    case updateCommand:
        checkUpdate(true);
        break;
    case quitCommand:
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
    for (const MenuRow& row : menuRows({paused, intensity, wind, runEntryExists()})) {
        if (row.text == nullptr)
            AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        else
            AppendMenuW(menu, MF_STRING | (row.checked ? MF_CHECKED : 0), row.id, row.text);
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

void addTrayIcon(HICON icon)
{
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
}

void trayNotify(LPARAM message)
{
    // Without NIM_SETVERSION the callback carries the mouse message itself.
    if (message != WM_LBUTTONUP && message != WM_RBUTTONUP)
        return;
    run(chooseCommand());
}
