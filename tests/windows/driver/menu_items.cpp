// menu-items: prints the items of the overlay's open popup menu, read from inside its
// process by menuprobe.dll (Wine refuses to read menu items across processes).
#include "driver.h"

#include <cstdio>
#include <string>

int menuItemsCommand(int argc, wchar_t** argv)
{
    unsigned long long milliseconds = 0;
    if (argc != 3 || !number(argv[1], milliseconds))
        return misused;
    HWND window = topWindow(argv[2], nullptr);
    std::string text;
    if (window == nullptr || !runProbe(window, L"menuprobe.dll", static_cast<DWORD>(milliseconds), text))
        return failed;
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
    return text.empty() || text.rfind("no menu", 0) == 0 ? failed : passed;
}
