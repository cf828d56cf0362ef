// Closing a running overlay program before its files are replaced or removed.
#include "setup.h"

namespace {

constexpr DWORD closeWait = 4500;  // how long the overlay is given to quit, in milliseconds

}  // namespace

bool closeApp()
{
    HWND window = FindWindowW(overlayClass, nullptr);
    if (!window)
        return true;
    DWORD id = 0;
    GetWindowThreadProcessId(window, &id);
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, id);
    // The overlay quits on WM_CLOSE; ask even when its process cannot be watched.
    PostMessageW(window, WM_CLOSE, 0, 0);
    if (!process) {
        // Only the window can be watched, and right after the post the overlay has not
        // handled WM_CLOSE yet: look again until it is gone or the time is up.
        ULONGLONG end = GetTickCount64() + closeWait;
        while (FindWindowW(overlayClass, nullptr)) {
            if (GetTickCount64() >= end)
                return false;
            Sleep(50);
        }
        return true;
    }
    bool ended = WaitForSingleObject(process, closeWait) == WAIT_OBJECT_0;
    CloseHandle(process);
    return ended;
}
