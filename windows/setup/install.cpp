// The install: the program and the uninstaller into the folder, the shortcut, the
// Uninstall entry and the Run entry, then the program is started.
#include "setup.h"

#include "startup.h"

#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>

namespace {

constexpr const wchar_t* copyFailed = L"Could not copy the app files.";
constexpr int embeddedProgram = 101;

// Writes the embedded program beside its place and moves it over in one step, so an older
// installed program is only ever replaced by a complete new one.
bool writeProgram(const std::wstring& program)
{
    // A null module means the running setup program, which carries the overlay program as a raw
    // resource.
    HRSRC resource = FindResourceW(nullptr, MAKEINTRESOURCEW(embeddedProgram), RT_RCDATA);
    if (!resource)
        return false;
    DWORD size = SizeofResource(nullptr, resource);
    HGLOBAL loaded = LoadResource(nullptr, resource);
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    if (size == 0 || !bytes)
        return false;

    // The temporary lies in the same folder, hence on the same volume, so the move below is a
    // rename and not a second copy.
    std::wstring temporary = program + L".new";
    HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    // A short write, for example on a full disk, counts as a failure too.
    bool complete = WriteFile(file, bytes, size, &written, nullptr) && written == size;
    // Opened without sharing, the file could not be renamed while this handle is open.
    CloseHandle(file);
    // When the write or the move fails, only the temporary is deleted and an installed program
    // stays as it was.
    if (!complete || !MoveFileExW(temporary.c_str(), program.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        DeleteFileW(temporary.c_str());
        return false;
    }
    return true;
}

// Needs COM initialised on the calling thread. The chain stops at the first failing step, and the
// file interface is asked for last, so it has to be released only inside the branch.
bool shortcut(const Paths& paths)
{
    IShellLinkW* link = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, reinterpret_cast<void**>(&link))))
        return false;
    bool saved = false;
    IPersistFile* file = nullptr;
    if (SUCCEEDED(link->SetPath(paths.program.c_str())) && SUCCEEDED(link->SetIconLocation(paths.program.c_str(), 0))
        && SUCCEEDED(link->SetDescription(L"Snow and little ploughs on your Windows desktop"))
        && SUCCEEDED(link->SetWorkingDirectory(paths.folder.c_str()))
        && SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
        saved = SUCCEEDED(file->Save(paths.link.c_str(), TRUE));
        file->Release();
    }
    link->Release();
    return saved;
}

bool setText(HKEY key, const wchar_t* name, const std::wstring& text)
{
    // The registry wants the size in bytes with the terminating null: "Tarnwell" has 8 characters,
    // so (8 + 1) * 2 = 18.
    DWORD bytes = static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t));
    return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()), bytes) == ERROR_SUCCESS;
}

// Creates the key or opens the one from an earlier install, whose values are then overwritten. The
// key is per user, so no administrator rights are needed.
bool registerApp(const Paths& paths)
{
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, entry, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return false;
    // The uninstaller's path contains a space, so it is quoted to keep "--uninstall" a separate
    // argument; ",0" picks the program's first icon.
    bool written = setText(key, L"DisplayName", displayName) && setText(key, L"DisplayVersion", displayVersion)
        && setText(key, L"DisplayIcon", quote(paths.program) + L",0") && setText(key, L"InstallLocation", paths.folder)
        && setText(key, L"UninstallString", quote(paths.uninstaller) + L" --uninstall");
    // These flags only take the Modify and Repair choices away from the entry; the result depends
    // on the texts alone.
    DWORD one = 1;
    RegSetValueExW(key, L"NoModify", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), sizeof one);
    RegSetValueExW(key, L"NoRepair", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), sizeof one);
    RegCloseKey(key);
    return written;
}

}  // namespace

// The running overlay must be closed before its file can be replaced. A failure returns at once
// and undoes nothing, but the steps overwrite what they find, so setup can simply be run again.
// Declining the question is not an error and gives 0.
int install(const Paths& paths, const std::wstring& self)
{
    if (MessageBoxW(nullptr, L"Install Tarnwell for your Windows account?", setupCaption, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return 0;
    if (!closeApp())
        return fail(L"Quit Tarnwell from the tray, then run Setup again.");
    // An existing folder is normal when installing over an earlier version.
    if (!CreateDirectoryW(paths.folder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
        return fail(L"Could not create the installation folder.");
    // Started as the installed uninstaller, the setup program is already in its place; a
    // copy onto itself would fail.
    if (!writeProgram(paths.program)
        || (!sameFile(self, paths.uninstaller) && !CopyFileW(self.c_str(), paths.uninstaller.c_str(), FALSE)))
        return fail(copyFailed);

    bool linked = false;
    // CoUninitialize must balance only a successful initialisation, so it stays inside this
    // branch.
    if (SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {
        linked = shortcut(paths);
        CoUninitialize();
    }
    // Tried even when the shortcut failed; both results are judged together afterwards.
    bool registered = registerApp(paths);
    if (!linked || !registered)
        return fail(L"The app files were copied, but setup could not finish Windows registration.");
    if (!startup::set(paths.program, true))
        return fail(L"Tarnwell was installed, but Windows could not enable startup.");

    auto started = reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, L"open", paths.program.c_str(), nullptr, paths.folder.c_str(), SW_SHOWNORMAL));
    // ShellExecuteW reports success as a value above 32; smaller ones are error codes.
    if (started <= 32)
        return fail(L"Tarnwell was installed. Open it from the Start menu to begin.");
    MessageBoxW(nullptr, L"Tarnwell is installed. Look for its snowplough icon in the system tray.", setupCaption, MB_OK | MB_ICONINFORMATION);
    return 0;
}
