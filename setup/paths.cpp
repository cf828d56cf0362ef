/*
 * Builds the install paths from folders the shell reports, and supplies the setup program's
 * quoting and its error box with exit value 1.
 */
#include "setup.h"

#include <shlobj.h>

std::wstring knownFolder(REFKNOWNFOLDERID id)
{
    PWSTR path = nullptr;
    std::wstring result;
    if (SUCCEEDED(SHGetKnownFolderPath(id, 0, nullptr, &path)))
        result = path;
    // The shell may hand out a buffer even when it fails.
    CoTaskMemFree(path);
    return result;
}

// Callers must rule out empty folders first: an empty localAppData gives \Tarnwell, at the root of
// the current drive.
Paths installPaths(const std::wstring& localAppData, const std::wstring& programs)
{
    std::wstring folder = localAppData + L"\\Tarnwell";
    return {folder, folder + L"\\Tarnwell.exe", folder + L"\\Uninstall Tarnwell.exe", programs + L"\\Tarnwell.lnk"};
}

std::wstring quote(const std::wstring& text)
{
    return L"\"" + text + L"\"";
}

int fail(const wchar_t* text)
{
    MessageBoxW(nullptr, text, setupCaption, MB_OK | MB_ICONERROR);
    return 1;
}
