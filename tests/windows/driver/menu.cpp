// Commands on the open popup menu. Its items cannot be read from another process under
// Wine, but keys posted to the menu window choose them reliably.
#include "driver.h"

namespace {

constexpr wchar_t menuClass[] = L"#32768";

// The open popup menu: a visible menu window (Wine keeps hidden ones around).
HWND openMenu(unsigned long long milliseconds)
{
    ULONGLONG end = GetTickCount64() + milliseconds;
    for (;;) {
        HWND menu = FindWindowW(menuClass, nullptr);
        while (menu && !IsWindowVisible(menu))
            menu = FindWindowExW(nullptr, menu, menuClass, nullptr);
        if (menu)
            return menu;
        if (GetTickCount64() >= end)
            return nullptr;
        Sleep(20);
    }
}

void press(HWND menu, WPARAM key)
{
    PostMessageW(menu, WM_KEYDOWN, key, 0);
}

}  // namespace

int menuWaitCommand(int argc, wchar_t** argv)
{
    unsigned long long milliseconds = 0;
    if (argc != 2 || !number(argv[1], milliseconds))
        return misused;
    return openMenu(milliseconds) ? passed : failed;
}

int menuChooseCommand(int argc, wchar_t** argv)
{
    unsigned long long milliseconds = 0, downs = 0;
    if (argc != 3 || !number(argv[1], milliseconds) || !number(argv[2], downs))
        return misused;
    HWND menu = openMenu(milliseconds);
    if (!menu)
        return failed;
    for (unsigned long long i = 0; i < downs; ++i)
        press(menu, VK_DOWN);
    press(menu, VK_RETURN);
    return passed;
}

int menuCloseCommand(int argc, wchar_t** argv)
{
    unsigned long long milliseconds = 0;
    if (argc != 2 || !number(argv[1], milliseconds))
        return misused;
    HWND menu = openMenu(milliseconds);
    if (!menu)
        return failed;
    press(menu, VK_ESCAPE);
    return passed;
}

// The menu runs its command on the owner's thread as it closes (TPM_RETURNCMD), before that
// thread looks at its messages again: once the menu is gone, an answer to a sent message
// comes after the command.
int menuSettleCommand(int argc, wchar_t** argv)
{
    unsigned long long milliseconds = 0;
    if (argc != 3 || !number(argv[1], milliseconds))
        return misused;
    ULONGLONG end = GetTickCount64() + milliseconds;
    while (openMenu(0)) {
        if (GetTickCount64() >= end)
            return failed;
        Sleep(20);
    }
    HWND window = topWindow(argv[2], nullptr);
    if (!window)
        return failed;
    ULONGLONG now = GetTickCount64();
    DWORD_PTR result = 0;
    UINT left = static_cast<UINT>(end > now ? end - now : 1);
    return SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, left, &result) ? passed : failed;
}
