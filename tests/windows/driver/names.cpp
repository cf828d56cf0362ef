// Commands that hold a named kernel object, as another program (or a copy of the same one)
// would, so a program that claims the name meets it.
#include "driver.h"

#include <cwchar>

int holdNameCommand(int argc, wchar_t** argv)
{
    unsigned long long milliseconds = 0;
    if (argc != 4 || !number(argv[1], milliseconds))
        return misused;
    HANDLE object = nullptr;
    if (std::wcscmp(argv[2], L"mutex") == 0)
        object = CreateMutexW(nullptr, FALSE, argv[3]);
    else if (std::wcscmp(argv[2], L"event") == 0)
        object = CreateEventW(nullptr, TRUE, FALSE, argv[3]);
    else
        return misused;
    if (!object)
        return failed;
    say("ready");
    Sleep(static_cast<DWORD>(milliseconds));
    CloseHandle(object);
    return passed;
}
