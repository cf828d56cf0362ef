// The common half of the probe DLLs: on load, a thread of the DLL's own writes its answer
// to the file named like the DLL with ".PID.txt" added (PID: this process's id, so tests of
// several programs at once do not collide), then unloads the DLL.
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

DWORD WINAPI probe(void*)
{
    wchar_t path[MAX_PATH] = {};
    DWORD length = GetModuleFileNameW(self, path, MAX_PATH);
    if (length > 0 && length < MAX_PATH)
        writeUtf8(std::wstring(path, length) + L"." + std::to_wstring(GetCurrentProcessId()) + L".txt",
                  probeAnswer());
    // Unloaded again, so that the next injection runs DllMain afresh.
    FreeLibraryAndExitThread(self, 0);
}

}  // namespace

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, void*)
{
    // The work waits for its own thread: DllMain runs under the loader lock.
    if (reason == DLL_PROCESS_ATTACH) {
        self = instance;
        HANDLE thread = CreateThread(nullptr, 0, probe, nullptr, 0, nullptr);
        if (thread == nullptr)
            return FALSE;
        CloseHandle(thread);
    }
    return TRUE;
}
