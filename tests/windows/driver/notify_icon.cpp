// Commands on notification-area icons: the shell takes them from any process, so a test can
// play the part of an Explorer that lost its icons.
#include "driver.h"

#include <shellapi.h>

int iconDeleteCommand(int argc, wchar_t** argv)
{
    unsigned long long id = 0;
    if (argc != 3 || !number(argv[2], id))
        return misused;
    HWND window = topWindow(argv[1], nullptr);
    if (!window)
        return failed;
    NOTIFYICONDATAW icon{};
    icon.cbSize = sizeof icon;
    icon.hWnd = window;
    icon.uID = static_cast<UINT>(id);
    return Shell_NotifyIconW(NIM_DELETE, &icon) ? passed : failed;
}
