// Commands that hold something for a while, to make another program's step fail or wait:
// a file kept open without sharing, or a window (of the overlay's class, say) that will not
// close, or only slowly. Each runs until its time is up or WM_QUIT is posted to its window,
// and says "ready" once it holds.
#include "driver.h"

namespace {

constexpr UINT_PTR lifeTimer = 1;
constexpr UINT_PTR closeTimer = 2;
unsigned long long closeDelay = 0;  // 0: WM_CLOSE is refused outright

LRESULT CALLBACK holder(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CLOSE:
        if (closeDelay)
            SetTimer(window, closeTimer, static_cast<UINT>(closeDelay), nullptr);
        return 0;
    case WM_TIMER:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

int holdWindow(const wchar_t* className, unsigned long long milliseconds)
{
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = holder;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = className;
    if (!RegisterClassW(&windowClass))
        return failed;
    HWND window = CreateWindowExW(WS_EX_TOOLWINDOW, className, L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, windowClass.hInstance, nullptr);
    if (!window || !SetTimer(window, lifeTimer, static_cast<UINT>(milliseconds), nullptr))
        return failed;
    say("ready");
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0)
        DispatchMessageW(&message);
    DestroyWindow(window);
    return passed;
}

}  // namespace

int holdFileCommand(int argc, wchar_t** argv)
{
    unsigned long long milliseconds = 0;
    if (argc != 3 || !number(argv[1], milliseconds))
        return misused;
    HANDLE file = CreateFileW(argv[2], GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return failed;
    int result = holdWindow(L"Wintest.FileHolder", milliseconds);
    CloseHandle(file);
    return result;
}

int stubbornCommand(int argc, wchar_t** argv)
{
    unsigned long long milliseconds = 0;
    if (argc < 3 || argc > 4 || !number(argv[1], milliseconds) || (argc == 4 && !number(argv[3], closeDelay)))
        return misused;
    return holdWindow(argv[2], milliseconds);
}
