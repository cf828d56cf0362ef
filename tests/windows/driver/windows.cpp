// Commands on top-level windows: find, inspect, wait for, message and move them.
#include "driver.h"

#include <cstdio>
#include <cwchar>

namespace {

// The longest result, 0x and 16 digits, takes 19 of the 24 characters with its terminator.
std::string hex(unsigned long long value)
{
    char text[24];
    std::snprintf(text, sizeof text, "0x%llx", value);
    return text;
}

// Prints the four edges, left top right bottom, not a width and height.
std::string rectText(const RECT& rect)
{
    char text[64];
    std::snprintf(text, sizeof text, "%ld %ld %ld %ld", rect.left, rect.top, rect.right, rect.bottom);
    return text;
}

std::wstring windowText(HWND window)
{
    // Stays empty if the window is hung or gives no answer within two seconds; a longer text is
    // cut to 511 characters.
    wchar_t text[512] = L"";
    // WM_GETTEXT rather than GetWindowTextW: it reads controls of other processes too.
    SendMessageTimeoutW(window, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 2000, nullptr);
    return text;
}

std::wstring className(HWND window)
{
    wchar_t name[256] = L"";
    GetClassNameW(window, name, 256);
    return name;
}

// Gives null for an argument left out. As argc counts the command's name, "find Foo" has argc 2
// and index 2 is absent, so topWindow gets a null caption.
const wchar_t* optional(int argc, wchar_t** argv, int index)
{
    return index < argc ? argv[index] : nullptr;
}

// Carries the search into findChild and its result back, through the LPARAM of EnumChildWindows.
struct Children {
    const wchar_t* wanted;  // class to look for, or null for all
    // Still null after the enumeration if no child matched.
    HWND found;
};

// EnumChildWindows goes down through the children's own children too, so nested controls are
// printed as well. TRUE asks for the next one.
BOOL CALLBACK printChild(HWND child, LPARAM)
{
    RECT rect{};
    GetWindowRect(child, &rect);
    say(hex(reinterpret_cast<unsigned long long>(child)) + " " + utf8(className(child)) + " "
        + (IsWindowVisible(child) ? "1 " : "0 ") + rectText(rect));
    return TRUE;
}

BOOL CALLBACK findChild(HWND child, LPARAM context)
{
    auto* search = reinterpret_cast<Children*>(context);
    if (className(child) != search->wanted)
        return TRUE;
    search->found = child;
    // Ends the enumeration, so the first match is kept.
    return FALSE;
}

}  // namespace

int findCommand(int argc, wchar_t** argv)
{
    if (argc < 2)
        return misused;
    HWND window = topWindow(argv[1], optional(argc, argv, 2));
    if (!window)
        return failed;
    // Printed as 0x and hex digits, the form that hwnd: takes where a command wants a CLASS.
    say(hex(reinterpret_cast<unsigned long long>(window)));
    return passed;
}

int infoCommand(int argc, wchar_t** argv)
{
    if (argc < 2)
        return misused;
    HWND window = topWindow(argv[1], optional(argc, argv, 2));
    if (!window)
        return failed;
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    RECT rect{};
    GetWindowRect(window, &rect);
    say("hwnd=" + hex(reinterpret_cast<unsigned long long>(window)));
    say("pid=" + std::to_string(process));
    // The cast keeps the low 32 bits. Otherwise a style with the top bit set, such as WS_POPUP
    // (0x80000000), could print with its sign spread over 64 bits.
    say("style=" + hex(static_cast<unsigned long>(GetWindowLongPtrW(window, GWL_STYLE))));
    say("exstyle=" + hex(static_cast<unsigned long>(GetWindowLongPtrW(window, GWL_EXSTYLE))));
    say("rect=" + rectText(rect));
    say(std::string("visible=") + (IsWindowVisible(window) ? "1" : "0"));
    say("caption=" + utf8(windowText(window)));
    return passed;
}

int waitWindowCommand(int argc, wchar_t** argv)
{
    unsigned long long milliseconds = 0;
    if (argc < 3 || !number(argv[1], milliseconds))
        return misused;
    return waitForWindow(argv[2], optional(argc, argv, 3), milliseconds) ? passed : failed;
}

int waitGoneCommand(int argc, wchar_t** argv)
{
    unsigned long long milliseconds = 0;
    if (argc < 3 || !number(argv[1], milliseconds))
        return misused;
    // The window is looked for before the clock is read, so with MS 0 the command still passes if
    // the window is already gone.
    ULONGLONG end = GetTickCount64() + milliseconds;
    while (topWindow(argv[2], optional(argc, argv, 3))) {
        if (GetTickCount64() >= end)
            return failed;
        Sleep(20);
    }
    return passed;
}

int postCommand(int argc, wchar_t** argv)
{
    // These values hold for arguments left out: both parameters 0, one post. A count of 0 is
    // refused, so passed means that at least one message was posted.
    unsigned long long message = 0, wParam = 0, lParam = 0, times = 1;
    if (argc < 3 || argc > 6 || (argc > 3 && !number(argv[3], wParam)) || (argc > 4 && !number(argv[4], lParam)) ||
        (argc > 5 && (!number(argv[5], times) || times == 0)))
        return misused;
    if (!number(argv[2], message)) {
        // Text that is not a number is taken as a message name. Registering the same name gives
        // the same number in every program of the session, so the window's owner knows the message
        // by it.
        message = RegisterWindowMessageW(argv[2]);
        if (message == 0)
            return misused;
    }
    HWND window = topWindow(argv[1], nullptr);
    if (!window) {
        std::fprintf(stderr, "post: no window of class %s\n", utf8(argv[1]).c_str());
        return failed;
    }
    // Stops at the first post that fails; those before it stay in the queue.
    for (unsigned long long i = 0; i < times; ++i)
        if (!PostMessageW(window, static_cast<UINT>(message), static_cast<WPARAM>(wParam),
                          static_cast<LPARAM>(lParam))) {
            std::fprintf(stderr, "post: PostMessageW failed with error %lu\n", GetLastError());
            return failed;
        }
    return passed;
}

int moveCommand(int argc, wchar_t** argv)
{
    // Without W and H the last two stay 0, and SWP_NOSIZE below makes SetWindowPos ignore them.
    unsigned long long values[4] = {};
    if (argc != 4 && argc != 6)
        return misused;
    for (int i = 2; i < argc; ++i) {
        // Coordinates may be negative.
        wchar_t* end = nullptr;
        long long value = std::wcstoll(argv[i], &end, 10);
        if (*end != L'\0')
            return misused;
        // A negative value survives the trip through the unsigned array: -5 is stored as 2^64 - 5,
        // and the cast to int below makes it -5 again.
        values[i - 2] = static_cast<unsigned long long>(value);
    }
    HWND window = topWindow(argv[1], nullptr);
    if (!window)
        return failed;
    // SWP_NOZORDER has the null passed as the window to insert after ignored, and SWP_NOACTIVATE
    // leaves the active window as it is.
    UINT flags = SWP_NOZORDER | SWP_NOACTIVATE | (argc == 4 ? SWP_NOSIZE : 0);
    return SetWindowPos(window, nullptr, static_cast<int>(values[0]), static_cast<int>(values[1]),
                        static_cast<int>(values[2]), static_cast<int>(values[3]), flags)
        ? passed : failed;
}

int childrenCommand(int argc, wchar_t** argv)
{
    if (argc < 2)
        return misused;
    HWND window = topWindow(argv[1], optional(argc, argv, 2));
    if (!window)
        return failed;
    // A window without children prints nothing, and the command still passes.
    EnumChildWindows(window, printChild, 0);
    return passed;
}

int childTextCommand(int argc, wchar_t** argv)
{
    if (argc != 3)
        return misused;
    HWND window = topWindow(argv[1], nullptr);
    if (!window)
        return failed;
    Children search{argv[2], nullptr};
    // The enumeration is over when this call returns, so handing it the address of a local is
    // fine.
    EnumChildWindows(window, findChild, reinterpret_cast<LPARAM>(&search));
    if (!search.found)
        return failed;
    say(utf8(windowText(search.found)));
    return passed;
}

int screenCommand(int argc, wchar_t**)
{
    if (argc != 1)
        return misused;
    char text[64];
    // The origin is that of the primary monitor, so x or y is negative when another monitor lies
    // to the left of it or above.
    std::snprintf(text, sizeof text, "%d %d %d %d", GetSystemMetrics(SM_XVIRTUALSCREEN),
                  GetSystemMetrics(SM_YVIRTUALSCREEN), GetSystemMetrics(SM_CXVIRTUALSCREEN),
                  GetSystemMetrics(SM_CYVIRTUALSCREEN));
    say(text);
    return passed;
}

int foregroundCommand(int argc, wchar_t**)
{
    if (argc != 1)
        return misused;
    // Can be null for a moment while the activation passes from one window to another; the command
    // then fails rather than waits.
    HWND window = GetForegroundWindow();
    if (!window)
        return failed;
    say(hex(reinterpret_cast<unsigned long long>(window)) + " " + utf8(className(window)));
    return passed;
}
