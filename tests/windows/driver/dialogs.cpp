// Commands on message boxes: read the text, press a button.
#include "driver.h"

#include <cwchar>

namespace {

// Both commands wait for a message box by its caption and then reach one control in it by id, to
// print its text or to click it. Bad arguments are turned away before any waiting starts.
constexpr int textControl = 0xFFFF;  // the static control that holds a message box's text

}  // namespace

int dialogTextCommand(int argc, wchar_t** argv)
{
    unsigned long long milliseconds = 0;
    if (argc != 3 || !number(argv[1], milliseconds))
        return misused;
    HWND dialog = waitForDialog(argv[2], milliseconds);
    if (!dialog)
        return failed;
    HWND text = GetDlgItem(dialog, textControl);
    if (!text)
        return failed;
    wchar_t buffer[2048] = L"";
    // The size counts the terminating null, so at most 2047 characters are read.
    SendMessageTimeoutW(text, WM_GETTEXT, 2048, reinterpret_cast<LPARAM>(buffer), SMTO_ABORTIFHUNG, 2000, nullptr);
    say(utf8(buffer));
    return passed;
}

int dialogPressCommand(int argc, wchar_t** argv)
{
    struct Button {
        const wchar_t* name;
        int id;
    };
    static const Button buttons[] = {{L"yes", IDYES}, {L"no", IDNO}, {L"ok", IDOK}, {L"cancel", IDCANCEL}};
    unsigned long long milliseconds = 0;
    if (argc != 4 || !number(argv[1], milliseconds))
        return misused;
    int id = 0;
    for (const Button& button : buttons)
        if (std::wcscmp(argv[3], button.name) == 0)
            id = button.id;
    // 0 means no name matched, as every id in the table is nonzero; the match is case-sensitive.
    if (id == 0)
        return misused;
    HWND dialog = waitForDialog(argv[2], milliseconds);
    HWND button = dialog ? GetDlgItem(dialog, id) : nullptr;
    if (!button)
        return failed;
    // Posted, not sent: passed means the click was queued, not that the box has closed.
    return PostMessageW(button, BM_CLICK, 0, 0) ? passed : failed;
}
