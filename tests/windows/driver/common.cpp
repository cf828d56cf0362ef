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

HWND waitForDialog(const wchar_t* caption, unsigned long long milliseconds)
{
    ULONGLONG end = GetTickCount64() + milliseconds;
    for (;;) {
        HWND dialog = topWindow(L"#32770", caption);
        if (dialog && IsWindowVisible(dialog))
            return dialog;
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
    // A copy still loaded in a process cannot be replaced, and need not be.
    if (!CopyFileW(source.c_str(), copy.c_str(), FALSE) && GetFileAttributesW(copy.c_str()) == INVALID_FILE_ATTRIBUTES)
        return {};
    return copy;
}

}  // namespace

bool runProbe(HWND window, const wchar_t* dllName, DWORD milliseconds, std::string& text)
{
    std::wstring dll = probeCopy(dllName);
    HMODULE probe = dll.empty() ? nullptr : LoadLibraryW(dll.c_str());
    auto hook = probe ? reinterpret_cast<HOOKPROC>(reinterpret_cast<void*>(GetProcAddress(probe, "probeHook"))) : nullptr;
    if (hook == nullptr) {
        std::fprintf(stderr, "the probe %s could not be loaded\n", utf8(dll).c_str());
        return false;
    }
    DWORD processId = 0;
    DWORD threadId = GetWindowThreadProcessId(window, &processId);
    std::wstring output = dll + L"." + std::to_wstring(processId) + L".txt";
    DeleteFileW(output.c_str());
    // Not a thread of ours in the program: under Wine a remote thread is started from a
    // signal handler in the program's thread, which deadlocks when that thread was stopped
    // inside malloc (as the overlay often is, drawing). A hook runs in the thread's own time.
    HHOOK handle = SetWindowsHookExW(WH_CALLWNDPROC, hook, probe, threadId);
    ULONGLONG end = GetTickCount64() + milliseconds;
    bool answered = false;
    while (handle != nullptr && !answered && GetTickCount64() < end) {
        DWORD_PTR result = 0;
        if (!SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, static_cast<UINT>(end - GetTickCount64()) + 1,
                                 &result))
            break;
        text.clear();
        if (FILE* file = _wfopen(output.c_str(), L"rb")) {
            char buffer[4096];
            for (std::size_t count; (count = std::fread(buffer, 1, sizeof(buffer), file)) > 0;)
                text.append(buffer, count);
            std::fclose(file);
        }
        answered = !text.empty();
        if (!answered)
            Sleep(20);
    }
    if (handle != nullptr)
        UnhookWindowsHookEx(handle);
    FreeLibrary(probe);
    DeleteFileW(output.c_str());
    if (!answered)
        std::fprintf(stderr, "the probe in process %lu gave no answer within %lu ms%s\n", processId, milliseconds,
                     handle == nullptr ? " (no hook)" : "; its window may not answer messages");
    return answered;
}
