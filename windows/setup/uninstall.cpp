// The removal, in two stages: the installed uninstaller cannot delete its own file while it
// runs, so it starts a temporary copy of itself that waits for it to end and removes the rest.
#include "setup.h"

#include "startup.h"

#include <shellapi.h>

namespace {

bool startCopy(const std::wstring& self)
{
    wchar_t folder[MAX_PATH] = {};
    wchar_t name[MAX_PATH] = {};
    DWORD length = GetTempPathW(MAX_PATH, folder);
    if (length == 0 || length >= MAX_PATH || GetTempFileNameW(folder, L"tln", 0, name) == 0)
        return false;
    // The system made the name unique by creating an empty file under it; it must end in
    // ".exe" to be started.
    std::wstring copy = std::wstring(name) + L".exe";
    if (!MoveFileW(name, copy.c_str())) {
        DeleteFileW(name);
        return false;
    }
    std::wstring parameters = L"--remove " + std::to_wstring(GetCurrentProcessId());
    if (!CopyFileW(self.c_str(), copy.c_str(), FALSE)
        || reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, L"open", copy.c_str(), parameters.c_str(), nullptr, SW_SHOWNORMAL)) <= 32) {
        DeleteFileW(copy.c_str());
        return false;
    }
    return true;
}

bool removeFile(const std::wstring& path)
{
    if (DeleteFileW(path.c_str()))
        return true;
    DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

}  // namespace

int uninstall(const std::wstring& self)
{
    if (MessageBoxW(nullptr, L"Remove Tarnwell from this PC?", displayName, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return 0;
    if (!startCopy(self))
        return fail(L"Could not start the uninstaller.");
    return 0;
}

int removeInstallation(const Paths& paths, const std::wstring& self, unsigned long firstStage)
{
    // Only a copy outside the folder may remove it; the installed uninstaller itself never
    // does, whatever its command line says.
    if (CompareStringOrdinal(self.c_str(), -1, paths.uninstaller.c_str(), -1, TRUE) == CSTR_EQUAL)
        return 1;
    // The first stage is still running from the uninstaller's file: let it end first.
    if (HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, firstStage)) {
        WaitForSingleObject(process, 5000);
        CloseHandle(process);
    }
    if (!closeApp())
        return fail(L"Quit Tarnwell from the tray, then try uninstalling again.");
    if (!startup::set(paths.program, false))
        return fail(L"Windows could not remove the startup entry.");
    if (!removeFile(paths.program) || !removeFile(paths.uninstaller) || !removeFile(paths.link))
        return fail(L"Windows could not remove one of the installed files.");
    // A folder that still holds files of the user's stays.
    RemoveDirectoryW(paths.folder.c_str());
    RegDeleteKeyW(HKEY_CURRENT_USER, entry);
    MessageBoxW(nullptr, L"Tarnwell was removed.", displayName, MB_OK | MB_ICONINFORMATION);
    return 0;
}
