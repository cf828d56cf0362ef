// menuprobe.dll: put into a running program by `wintest menu-items`. Under Wine one process
// cannot read another's menu items, so this reads the open popup menu from inside, on the
// program's UI thread, one line per item (probe.cpp writes them where the driver reads).
#include <windows.h>

#include <string>

#include "probe.h"

namespace {

// The visible popup menu window of this process.
BOOL CALLBACK findMenu(HWND window, LPARAM found)
{
    wchar_t className[16] = {};
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == GetCurrentProcessId() && IsWindowVisible(window) &&
        GetClassNameW(window, className, 16) > 0 && lstrcmpW(className, L"#32768") == 0) {
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
    }
    return TRUE;
}

// "ID checked|- TEXT" per item, "separator" for a separator; "no menu" when none is open.
std::wstring describeOpenMenu()
{
    HWND window = nullptr;
    EnumWindows(findMenu, reinterpret_cast<LPARAM>(&window));
    if (window == nullptr)
        return L"no menu\n";
    // The menu window belongs to this thread, the UI thread, in its menu loop.
    auto menu = reinterpret_cast<HMENU>(SendMessageW(window, MN_GETHMENU, 0, 0));
    int count = menu == nullptr ? -1 : GetMenuItemCount(menu);
    if (count < 0)
        return L"no menu\n";
    std::wstring lines;
    for (int i = 0; i < count; ++i) {
        wchar_t text[256] = {};
        MENUITEMINFOW item{};
        item.cbSize = sizeof(item);
        item.fMask = MIIM_FTYPE | MIIM_ID | MIIM_STATE | MIIM_STRING;
        item.dwTypeData = text;
        item.cch = 256;
        if (!GetMenuItemInfoW(menu, i, TRUE, &item)) {
            lines += L"unreadable\n";
            continue;
        }
        if (item.fType & MFT_SEPARATOR) {
            lines += L"separator\n";
            continue;
        }
        lines += std::to_wstring(item.wID);
        lines += (item.fState & MFS_CHECKED) ? L" checked " : L" - ";
        lines += (item.fState & MFS_DISABLED) ? L"(disabled) " : L"";
        lines += text;
        lines += L'\n';
    }
    return lines;
}

}  // namespace

std::wstring probeAnswer()
{
    return describeOpenMenu();
}
