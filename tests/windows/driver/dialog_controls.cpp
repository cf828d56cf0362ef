// dialog-controls: what a message box shows besides its text, to tell its style from
// outside: the ids of its visible buttons and whether it shows an icon.
#include "driver.h"

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

BOOL CALLBACK describe(HWND control, LPARAM lines)
{
    auto& text = *reinterpret_cast<std::string*>(lines);
    wchar_t className[32] = {};
    if (!IsWindowVisible(control) || GetClassNameW(control, className, 32) == 0)
        return TRUE;
    LONG_PTR style = GetWindowLongPtrW(control, GWL_STYLE);
    if (_wcsicmp(className, L"Button") == 0)
        text += "button " + std::to_string(GetDlgCtrlID(control)) + "\n";
    else if (_wcsicmp(className, L"Static") == 0 && (style & SS_TYPEMASK) == SS_ICON) {
        // Wine keeps the icon control of a box without an icon, only empty.
        DWORD_PTR icon = 0;
        if (SendMessageTimeoutW(control, STM_GETICON, 0, 0, SMTO_ABORTIFHUNG, 2000, &icon) && icon != 0)
            text += "icon\n";
    }
    return TRUE;
}

}  // namespace

int dialogControlsCommand(int argc, wchar_t** argv)
{
    unsigned long long milliseconds = 0;
    if (argc != 3 || !number(argv[1], milliseconds))
        return misused;
    HWND dialog = waitForDialog(argv[2], milliseconds);
    if (!dialog)
        return failed;
    std::string lines;
    EnumChildWindows(dialog, describe, reinterpret_cast<LPARAM>(&lines));
    std::fwrite(lines.data(), 1, lines.size(), stdout);
    std::fflush(stdout);
    return passed;
}
