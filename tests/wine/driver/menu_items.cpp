// menu-items: prints the items of the overlay's open popup menu, read from inside its
// process by menuprobe.dll (Wine refuses to read menu items across processes).
#include "driver.h"

#include <cstdio>
#include <string>

namespace {

// menuprobe.dll lies beside this program.
std::wstring probePath()
{
    wchar_t path[MAX_PATH] = {};
    DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    // A path that does not fit is cut short and reported as MAX_PATH, so that length is a failure
    // too.
    if (length == 0 || length >= MAX_PATH)
        return {};
    std::wstring result(path, length);
    // The + 1 keeps the separator: C:\t\driver.exe gives C:\t\menuprobe.dll. With no separator,
    // npos + 1 wraps to 0 and the bare name is left.
    return result.substr(0, result.find_last_of(L"\\/") + 1) + L"menuprobe.dll";
}

// Loads the DLL in the process with a remote LoadLibraryW; true once that thread ended.
bool inject(DWORD processId, const std::wstring& dll, DWORD milliseconds)
{
    HANDLE process = OpenProcess(PROCESS_CREATE_THREAD | PROCESS_QUERY_INFORMATION | PROCESS_VM_OPERATION |
                                     PROCESS_VM_WRITE | PROCESS_VM_READ,
                                 FALSE, processId);
    if (process == nullptr)
        return false;
    bool done = false;
    // Counts the terminating NUL, by which LoadLibraryW finds the end of the path in the other
    // process.
    SIZE_T bytes = (dll.size() + 1) * sizeof(wchar_t);
    void* remote = VirtualAllocEx(process, nullptr, bytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    if (remote != nullptr && WriteProcessMemory(process, remote, dll.c_str(), bytes, nullptr)) {
        // The address is looked up here but called over there: kernel32.dll is mapped at the same
        // place in processes of the same bitness.
        auto load = reinterpret_cast<LPTHREAD_START_ROUTINE>(
            reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "LoadLibraryW")));
        if (HANDLE thread = CreateRemoteThread(process, nullptr, 0, load, remote, 0, nullptr)) {
            done = WaitForSingleObject(thread, milliseconds) == WAIT_OBJECT_0;
            CloseHandle(thread);
        }
    }
    // After a timeout the remote thread may still be reading the path, so its memory is then left
    // allocated.
    if (remote != nullptr && done)
        VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    CloseHandle(process);
    return done;
}

}  // namespace

int menuItemsCommand(int argc, wchar_t** argv)
{
    unsigned long long milliseconds = 0;
    if (argc != 3 || !number(argv[1], milliseconds))
        return misused;
    HWND window = topWindow(argv[2], nullptr);
    std::wstring dll = probePath();
    if (window == nullptr || dll.empty())
        return failed;
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    std::wstring output = dll + L"." + std::to_wstring(processId) + L".txt";
    // Must come before the injection: a leftover answer for the same process id would end the wait
    // below at once.
    DeleteFileW(output.c_str());
    if (!inject(processId, dll, static_cast<DWORD>(milliseconds)))
        return failed;
    // The clock starts afresh after the injection, so the two waits together can take twice the
    // given time.
    ULONGLONG end = GetTickCount64() + milliseconds;
    // The DLL answers on a thread of its own, which may still be working when LoadLibraryW has
    // returned.
    while (GetFileAttributesW(output.c_str()) == INVALID_FILE_ATTRIBUTES) {
        if (GetTickCount64() >= end)
            return failed;
        Sleep(20);
    }
    std::string text;
    if (FILE* file = _wfopen(output.c_str(), L"rb")) {
        char buffer[4096];
        for (std::size_t count; (count = std::fread(buffer, 1, sizeof(buffer), file)) > 0;)
            text.append(buffer, count);
        std::fclose(file);
    }
    DeleteFileW(output.c_str());
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
    // The text is printed before this verdict, so the caller sees "no menu" even though the
    // command fails. rfind from position 0 matches only at the start.
    return text.empty() || text.rfind("no menu", 0) == 0 ? failed : passed;
}
