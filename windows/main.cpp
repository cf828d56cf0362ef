// The overlay program's entry and its one window: single instance, the click-through
// layered window over the virtual screen, the timers and the message loop.
#include <windows.h>

#include "hosting.h"
#include "layered_canvas.h"
#include "overlay_window.h"
#include "pause.h"
#include "tray.h"
#include "update.h"
#include "update_check.h"
#include "window_class.h"
#include "window_source.h"

HWND overlay = nullptr;

namespace {

constexpr const wchar_t* windowClass = overlayClass;  // the class the setup program looks for
constexpr UINT_PTR frameTimer = 1;
constexpr UINT_PTR updateTimer = 2;

// The window procedure: every message of the overlay window arrives here.
LRESULT CALLBACK handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Registered during window creation, the first message this procedure sees; the shell
    // broadcasts it when Explorer (and with it the notification area) starts again.
    static const UINT explorerRestart = RegisterWindowMessageW(L"TaskbarCreated");
    if (explorerRestart != 0 && message == explorerRestart) {
        restoreTrayIcon();
        return 0;
    }

    switch (message) {
    case WM_DESTROY:
        KillTimer(window, frameTimer);
        removeTrayIcon();
        if (canvas)
            releaseCanvas();
        PostQuitMessage(0);
        return 0;
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
    case WM_DISPLAYCHANGE:
        if (overlay)
            resize();
        return 0;
    case WM_NCHITTEST:
        return HTTRANSPARENT;
    case WM_TIMER:
        if (wParam == updateTimer)
            checkUpdate(false);
        else
            runFrameUnlessPaused(GetTickCount64());
        return 0;
    case trayMessage:
        trayNotify(lParam);
        return 0;
    case updateMessage:
        updateArrived(lParam);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int)
{
    windowSource = listWindows;
    present = presentFrame;

    // Looked up, not imported: Windows 10 before 1703 lacks the call and would refuse to load
    // the program. Wine has no per-monitor v2 awareness and refuses; the program runs either way.
    using SetAwareness = BOOL(WINAPI*)(DPI_AWARENESS_CONTEXT);
    if (auto setAwareness = reinterpret_cast<SetAwareness>(reinterpret_cast<void*>(
            GetProcAddress(GetModuleHandleW(L"user32.dll"), "SetProcessDpiAwarenessContext"))))
        setAwareness(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);

    // Only a marker of the running copy: never waited on, released by the system at exit.
    HANDLE mutex = CreateMutexW(nullptr, FALSE, L"Local\\Tarnwell.Windows");
    if (!mutex)
        return 1;
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(mutex);
        return 0;
    }

    WNDCLASSW windowType{};
    windowType.lpfnWndProc = handle;
    windowType.hInstance = instance;
    // Loaded as its own copy (not shared, as LoadIconW's is) so that it can be released.
    windowType.hIcon = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON, 0, 0, LR_DEFAULTSIZE));
    windowType.lpszClassName = windowClass;
    if (!RegisterClassW(&windowType)) {
        CloseHandle(mutex);
        return 1;
    }

    overlay = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TRANSPARENT | WS_EX_TOOLWINDOW | WS_EX_LAYERED | WS_EX_NOACTIVATE,
                              windowClass, L"Tarnwell", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, instance, nullptr);
    if (!overlay) {
        CloseHandle(mutex);
        return 1;
    }

    resize();
    if (!canvasView().pixels) {
        DestroyWindow(overlay);
        CloseHandle(mutex);
        return 1;
    }

    addTrayIcon(instance);
    ShowWindow(overlay, SW_SHOWNOACTIVATE);
    startFrameClock(GetTickCount64());
    SetTimer(overlay, frameTimer, framePeriod, nullptr);
    SetTimer(overlay, updateTimer, updatePeriod, nullptr);
    checkUpdate(false);

    MSG message{};
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    CloseHandle(mutex);
    DestroyIcon(windowType.hIcon);
    return static_cast<int>(message.wParam);
}
