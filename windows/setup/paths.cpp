/*
 * Builds the installation's paths, compares files by identity and reports errors. installPaths
 * only joins strings and checks nothing, so both folders from knownFolder must be tested for
 * emptiness before they are passed to it.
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

Paths installPaths(const std::wstring& localAppData, const std::wstring& programs)
{
    std::wstring folder = localAppData + L"\\Tarnwell";
    return {folder, folder + L"\\Tarnwell.exe", folder + L"\\Uninstall Tarnwell.exe", programs + L"\\Tarnwell.lnk"};
}

std::wstring quote(const std::wstring& text)
{
    return L"\"" + text + L"\"";
}

namespace {

bool identify(const std::wstring& path, BY_HANDLE_FILE_INFORMATION& info)
{
    // Asking only for attributes and sharing everything lets this open a file that is in use, such
    // as the running setup program.
    HANDLE file = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    bool known = GetFileInformationByHandle(file, &info);
    CloseHandle(file);
    return known;
}

}  // namespace

// The volume serial number and the two index halves together identify a file; if either path
// cannot be opened, the answer is false.
bool sameFile(const std::wstring& first, const std::wstring& second)
{
    BY_HANDLE_FILE_INFORMATION a{}, b{};
    return identify(first, a) && identify(second, b) && a.dwVolumeSerialNumber == b.dwVolumeSerialNumber
        && a.nFileIndexHigh == b.nFileIndexHigh && a.nFileIndexLow == b.nFileIndexLow;
}

int fail(const wchar_t* text)
{
    MessageBoxW(nullptr, text, setupCaption, MB_OK | MB_ICONERROR);
    return 1;
}
