// Helpers shared by the command files.
#include "driver.h"

#include <cerrno>
#include <cstdio>
#include <cwchar>

bool number(const wchar_t* text, unsigned long long& value)
{
    if (*text == L'\0' || *text == L'-')
        return false;
    wchar_t* end = nullptr;
    errno = 0;
    value = std::wcstoull(text, &end, 0);
    return errno == 0 && *end == L'\0';
}

HWND topWindow(const wchar_t* className, const wchar_t* caption)
{
    unsigned long long handle = 0;
    if (std::wcsncmp(className, L"hwnd:", 5) == 0) {
        HWND window = number(className + 5, handle) ? reinterpret_cast<HWND>(handle) : nullptr;
        return window && IsWindow(window) ? window : nullptr;
    }
    return FindWindowW(std::wcscmp(className, L"-") == 0 ? nullptr : className, caption);
}

HWND waitForWindow(const wchar_t* className, const wchar_t* caption, unsigned long long milliseconds)
{
    ULONGLONG end = GetTickCount64() + milliseconds;
    for (;;) {
        if (HWND window = topWindow(className, caption))
            return window;
        if (GetTickCount64() >= end)
            return nullptr;
        Sleep(20);
    }
}

std::string utf8(const std::wstring& text)
{
    if (text.empty())
        return {};
    int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string result(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(), size, nullptr, nullptr);
    return result;
}

void say(const std::string& line)
{
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

namespace {

// The probe DLLs lie beside this program.
std::wstring besideDriver(const wchar_t* name)
{
    wchar_t path[MAX_PATH] = {};
    DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return {};
    std::wstring result(path, length);
    return result.substr(0, result.find_last_of(L"\\/") + 1) + name;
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
    SIZE_T bytes = (dll.size() + 1) * sizeof(wchar_t);
    void* remote = VirtualAllocEx(process, nullptr, bytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    if (remote != nullptr && WriteProcessMemory(process, remote, dll.c_str(), bytes, nullptr)) {
        auto load = reinterpret_cast<LPTHREAD_START_ROUTINE>(
            reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "LoadLibraryW")));
        if (HANDLE thread = CreateRemoteThread(process, nullptr, 0, load, remote, 0, nullptr)) {
            done = WaitForSingleObject(thread, milliseconds) == WAIT_OBJECT_0;
            CloseHandle(thread);
        }
    }
    if (remote != nullptr && done)
        VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    CloseHandle(process);
    return done;
}

struct Injection {
    DWORD processId;
    std::wstring dll;
    DWORD milliseconds;
    bool done;
};

DWORD WINAPI injectOnWorker(void* parameter)
{
    auto* injection = static_cast<Injection*>(parameter);
    injection->done = inject(injection->processId, injection->dll, injection->milliseconds);
    return 0;
}

// Wine carries out VirtualAllocEx and CreateRemoteThread inside the other process and waits
// for it there without a limit: a process that never gets to it (hung, or ending) would
// hang the driver for good. So the injection runs on a thread of its own, which is left
// behind (and ended with the driver) when its time is up.
bool injectWithin(DWORD processId, const std::wstring& dll, DWORD milliseconds)
{
    auto* injection = new Injection{processId, dll, milliseconds, false};
    HANDLE worker = CreateThread(nullptr, 0, injectOnWorker, injection, 0, nullptr);
    if (worker == nullptr) {
        delete injection;
        return false;
    }
    bool finished = WaitForSingleObject(worker, milliseconds) == WAIT_OBJECT_0;
    CloseHandle(worker);
    if (!finished)
        return false;  // the worker still uses the record
    bool done = injection->done;
    delete injection;
    return done;
}

// The probe's copy in this prefix's temporary folder. Process ids repeat across the prefixes
// of tests that run side by side, so the answer files must not all lie beside the driver.
std::wstring probeCopy(const wchar_t* dllName)
{
    std::wstring source = besideDriver(dllName);
    wchar_t folder[MAX_PATH] = {};
    DWORD length = GetTempPathW(MAX_PATH, folder);
    if (source.empty() || length == 0 || length >= MAX_PATH)
        return {};
    std::wstring copy = std::wstring(folder, length) + dllName;
    return CopyFileW(source.c_str(), copy.c_str(), FALSE) ? copy : std::wstring();
}

}  // namespace

bool runProbe(HWND window, const wchar_t* dllName, DWORD milliseconds, std::string& text)
{
    std::wstring dll = probeCopy(dllName);
    if (dll.empty())
        return false;
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    std::wstring output = dll + L"." + std::to_wstring(processId) + L".txt";
    DeleteFileW(output.c_str());
    ULONGLONG end = GetTickCount64() + milliseconds;
    if (!injectWithin(processId, dll, milliseconds)) {
        // Whether the process still handles its messages tells a hung program from a lost probe.
        bool answers = SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 2000, nullptr) != 0;
        std::fprintf(stderr, "the probe could not be loaded into process %lu within %lu ms; its window %s\n",
                     processId, milliseconds, answers ? "still answers messages" : "does not answer messages");
        return false;
    }
    // Under load the answer was seen, twice in some hundred runs, before its bytes could be
    // read: it counts only once it reads as more than nothing.
    for (;;) {
        text.clear();
        if (FILE* file = _wfopen(output.c_str(), L"rb")) {
            char buffer[4096];
            for (std::size_t count; (count = std::fread(buffer, 1, sizeof(buffer), file)) > 0;)
                text.append(buffer, count);
            std::fclose(file);
        }
        if (!text.empty())
            break;
        if (GetTickCount64() >= end) {
            std::fprintf(stderr, "the probe in process %lu gave no answer within %lu ms\n", processId, milliseconds);
            return false;
        }
        Sleep(20);
    }
    DeleteFileW(output.c_str());
    // The probe unloads itself after answering; until it has, a new probe would find it still
    // loaded (and not run), and the program could be told to quit with the probe's thread in
    // its loader. Wine refuses to delete a loaded DLL, so a deleted copy is an unloaded one.
    while (!DeleteFileW(dll.c_str()) && GetLastError() != ERROR_FILE_NOT_FOUND) {
        if (GetTickCount64() >= end) {
            std::fprintf(stderr, "the probe in process %lu did not unload within %lu ms\n", processId, milliseconds);
            return false;
        }
        Sleep(20);
    }
    return true;
}
