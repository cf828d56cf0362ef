// Closing a running overlay program before its files are replaced or removed.
#include "setup.h"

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
    if (!process)
        return !FindWindowW(overlayClass, nullptr);
    bool ended = WaitForSingleObject(process, 4500) == WAIT_OBJECT_0;
    CloseHandle(process);
    return ended;
}
