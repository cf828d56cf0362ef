// The common half of the probe DLLs. The driver hooks the program's UI thread with
// probeHook (WH_CALLWNDPROC) and sends its window a message: the system loads the DLL into
// that thread and calls the hook there, as ordinary code of the thread. The hook writes the
// answer to the file named like the DLL with ".PID.txt" added (PID: this process's id, so
// tests of several programs at once do not collide), once for each answer the driver takes.
#include "probe.h"

#include <windows.h>

namespace {

HMODULE self;

bool writeUtf8(const std::wstring& path, const std::wstring& text)
{
    int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr,
                                   nullptr);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size, nullptr, nullptr);
    // Written beside and renamed, so the reader never sees half a file.
    std::wstring partial = path + L".part";
    HANDLE file = CreateFileW(partial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    bool ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
              written == bytes.size();
    CloseHandle(file);
    return ok && MoveFileExW(partial.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING);
}

}  // namespace

// Answers unless an answer is waiting to be taken: the hook sees every message sent to the
// thread while it is set.
extern "C" __declspec(dllexport) LRESULT CALLBACK probeHook(int code, WPARAM wParam, LPARAM lParam)
{
    wchar_t path[MAX_PATH] = {};
    DWORD length = GetModuleFileNameW(self, path, MAX_PATH);
    if (code == HC_ACTION && length > 0 && length < MAX_PATH) {
        std::wstring answer = std::wstring(path, length) + L"." + std::to_wstring(GetCurrentProcessId()) + L".txt";
        if (GetFileAttributesW(answer.c_str()) == INVALID_FILE_ATTRIBUTES)
            writeUtf8(answer, probeAnswer());
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, void*)
{
    if (reason == DLL_PROCESS_ATTACH)
        self = instance;
    return TRUE;
}
