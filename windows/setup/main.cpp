// Tarnwell Setup: installs Tarnwell for the current user, or removes it again when started
// by its Uninstall entry.
#include "mode.h"
#include "setup.h"

#include <knownfolders.h>

#include <vector>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR commandLine, int)
{
    // Setup runs from the Downloads folder, where anyone's file may lie under the name of a
    // DLL that Windows loads on demand (for message boxes, themes, shortcuts): load such
    // DLLs from System32 only, before anything can ask for one.
    SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
    std::wstring localAppData = knownFolder(FOLDERID_LocalAppData);
    std::wstring programs = knownFolder(FOLDERID_Programs);
    if (localAppData.empty() || programs.empty())
        return fail(L"Could not locate your Windows user folders.");
    Paths paths = installPaths(localAppData, programs);

    std::vector<wchar_t> self(32768, L'\0');
    if (GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size())) == 0)
        return fail(L"Could not locate the setup file.");

    std::wstring arguments = commandLine ? commandLine : L"";
    switch (chooseMode(arguments)) {
    case Mode::uninstall:
        return uninstall(self.data());
    case Mode::remove:
        return removeInstallation(paths, self.data(), firstStageId(arguments));
    case Mode::install:
        break;
    }
    return install(paths, self.data());
}
