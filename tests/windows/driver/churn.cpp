// churn: a busy desktop for the overlay's long-running tests. Ten times a second one of its
// own windows opens, moves, resizes, is minimised or restored, comes to the front or closes,
// always within the screen, in an order fixed by the seed.
#include "driver.h"

#include <random>
#include <vector>

namespace {

// Registers a window class, starts a 100 ms thread timer and makes one random change to its own
// windows on each tick until the given seconds are up. Choices come from one generator, seeded
// before the loop starts, and act on a shared list of window handles. Opening a window adds to
// that list and closing one removes it; whatever is left at the end is destroyed.
constexpr wchar_t churnClass[] = L"Tarnwell.Test.Churn";
constexpr UINT_PTR churnTimer = 1;

std::mt19937 random;
std::vector<HWND> windows;

int between(int low, int high)
{
    return std::uniform_int_distribution<int>(low, high)(random);
}

void openWindow()
{
    int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
    // At most half the screen each way, so the position ranges below cannot turn negative: on a
    // screen 1600 wide, w is 120 to 800 and the left edge at most 1600 - w.
    int w = between(120, screenWidth / 2), h = between(80, screenHeight / 2);
    HWND window = CreateWindowExW(0, churnClass, L"churn", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                  between(0, screenWidth - w), between(0, screenHeight - h), w, h, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    if (window != nullptr)
        windows.push_back(window);
}

void change()
{
    // Below 3 windows a tick opens one, from 3 to 11 one tick in five does, and at 12 none, so the
    // list never grows past 12.
    if (windows.size() < 3 || (windows.size() < 12 && between(0, 4) == 0)) {
        openWindow();
        return;
    }
    std::size_t at = static_cast<std::size_t>(between(0, static_cast<int>(windows.size()) - 1));
    HWND window = windows[at];
    int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
    // 4 and 5 both land in default, so raising a window is twice as likely as any other change
    // here.
    switch (between(0, 5)) {
    case 0:
        DestroyWindow(window);
        windows.erase(windows.begin() + static_cast<std::ptrdiff_t>(at));
        break;
    case 1:
        SetWindowPos(window, nullptr, between(0, screenWidth - 120), between(0, screenHeight - 80), 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        break;
    case 2:
        SetWindowPos(window, nullptr, 0, 0, between(120, screenWidth / 2), between(80, screenHeight / 2),
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        break;
    case 3:
        ShowWindow(window, IsIconic(window) ? SW_RESTORE : SW_MINIMIZE);
        break;
    default:
        SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        break;
    }
}

LRESULT CALLBACK handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int churnCommand(int argc, wchar_t** argv)
{
    unsigned long long seconds = 0, seed = 0;
    if (argc != 3 || !number(argv[1], seconds) || !number(argv[2], seed))
        return misused;
    random.seed(static_cast<std::uint32_t>(seed));
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = handle;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = churnClass;
    if (!RegisterClassW(&windowClass))
        return failed;
    // Timer messages without a window: the thread's own loop handles them.
    SetTimer(nullptr, churnTimer, 100, nullptr);
    say("ready");
    ULONGLONG end = GetTickCount64() + seconds * 1000;
    MSG message;
    // The timer wakes GetMessageW even when nothing else arrives, so the deadline is checked about
    // every 100 ms; WM_QUIT ends the loop early.
    while (GetTickCount64() < end && GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (message.message == WM_TIMER && message.hwnd == nullptr)
            change();
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    for (HWND window : windows)
        DestroyWindow(window);
    return passed;
}
