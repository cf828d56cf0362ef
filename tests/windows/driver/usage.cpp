// usage: the GDI objects and memory of a window's process, read from inside it by
// usageprobe.dll, so a test can see whether they grow.
#include "driver.h"

#include <cstdio>
#include <string>

int usageCommand(int argc, wchar_t** argv)
{
    unsigned long long milliseconds = 0;
    if (argc != 3 || !number(argv[1], milliseconds))
        return misused;
    HWND window = topWindow(argv[2], nullptr);
    std::string text;
    if (window == nullptr || !runProbe(window, L"usageprobe.dll", static_cast<DWORD>(milliseconds), text) ||
        text.rfind("gdi=", 0) != 0)
        return failed;
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
    return passed;
}
