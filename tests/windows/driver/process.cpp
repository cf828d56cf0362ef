// Commands on processes: wait for one to end and read its exit code.
#include "driver.h"

namespace {

// Waits on the opened process and prints its exit code.
int finish(HANDLE process, unsigned long long milliseconds)
{
    // The exit code is read only once the wait has seen the process end. Asked earlier, the system
    // would give STILL_ACTIVE (259), which looks like a real code.
    DWORD waited = WaitForSingleObject(process, static_cast<DWORD>(milliseconds));
    DWORD code = 0;
    bool ended = waited == WAIT_OBJECT_0 && GetExitCodeProcess(process, &code);
    // finish owns the handle it is given and closes it whether or not the process ended, so
    // callers must not use it afterwards.
    CloseHandle(process);
    if (!ended)
        return failed;
    say(std::to_string(code));
    return passed;
}

// SYNCHRONIZE is needed for the wait, the query right for the exit code.
HANDLE openProcess(DWORD id)
{
    return OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id);
}

HANDLE windowProcess(HWND window)
{
    // Stays 0 if the window has gone in the meantime, which gives a null handle.
    DWORD id = 0;
    GetWindowThreadProcessId(window, &id);
    return id ? openProcess(id) : nullptr;
}

}  // namespace

int waitProcessCommand(int argc, wchar_t** argv)
{
    unsigned long long milliseconds = 0, id = 0;
    if (argc != 3 || !number(argv[1], milliseconds) || !number(argv[2], id))
        return misused;
    HANDLE process = openProcess(static_cast<DWORD>(id));
    return process ? finish(process, milliseconds) : failed;
}

// MS goes to both waits, first for the window and then for the process, so the command can take
// longer than MS in all.
int watchCommand(int argc, wchar_t** argv)
{
    unsigned long long milliseconds = 0;
    if (argc != 3 || !number(argv[1], milliseconds))
        return misused;
    HWND window = waitForWindow(argv[2], nullptr, milliseconds);
    HANDLE process = window ? windowProcess(window) : nullptr;
    return process ? finish(process, milliseconds) : failed;
}

int closeCommand(int argc, wchar_t** argv)
{
    unsigned long long milliseconds = 0;
    if (argc != 3 || !number(argv[1], milliseconds))
        return misused;
    HWND window = topWindow(argv[2], nullptr);
    // Opened before WM_CLOSE is posted: afterwards the window may be gone, and with it the way to
    // its process.
    HANDLE process = window ? windowProcess(window) : nullptr;
    if (!process)
        return failed;
    if (!PostMessageW(window, WM_CLOSE, 0, 0)) {
        CloseHandle(process);
        return failed;
    }
    return finish(process, milliseconds);
}
