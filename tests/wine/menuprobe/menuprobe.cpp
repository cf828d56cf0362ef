// menuprobe.dll: injected into a running program by `wintest menu-items`. Under Wine one
// process cannot read another's menu items, so this reads the open popup menu from inside,
// writes one line per item to the file named like the DLL with ".PID.txt" added (PID: this
// process's id, so tests of several programs at once do not collide), and unloads.
#include <windows.h>

#include <string>

namespace {

HMODULE self;

// The visible popup menu window of this process.
BOOL CALLBACK findMenu(HWND window, LPARAM found)
{
    wchar_t className[16] = {};
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == GetCurrentProcessId() && IsWindowVisible(window) &&
        GetClassNameW(window, className, 16) > 0 && lstrcmpW(className, L"#32768") == 0) {
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
    }
    return TRUE;
}

// "ID checked|- TEXT" per item, "separator" for a separator; "no menu" when none is open.
std::wstring describeOpenMenu()
{
    HWND window = nullptr;
    EnumWindows(findMenu, reinterpret_cast<LPARAM>(&window));
    if (window == nullptr)
        return L"no menu\n";
    // The menu window belongs to the UI thread, which serves sent messages inside its
    // menu loop.
    auto menu = reinterpret_cast<HMENU>(SendMessageW(window, MN_GETHMENU, 0, 0));
    int count = menu == nullptr ? -1 : GetMenuItemCount(menu);
    if (count < 0)
        return L"no menu\n";
    std::wstring lines;
    for (int i = 0; i < count; ++i) {
        wchar_t text[256] = {};
        MENUITEMINFOW item{};
        item.cbSize = sizeof(item);
        item.fMask = MIIM_FTYPE | MIIM_ID | MIIM_STATE | MIIM_STRING;
        item.dwTypeData = text;
        item.cch = 256;
        if (!GetMenuItemInfoW(menu, i, TRUE, &item)) {
            lines += L"unreadable\n";
            continue;
        }
        if (item.fType & MFT_SEPARATOR) {
            lines += L"separator\n";
            continue;
        }
        lines += std::to_wstring(item.wID);
        lines += (item.fState & MFS_CHECKED) ? L" checked " : L" - ";
        lines += (item.fState & MFS_DISABLED) ? L"(disabled) " : L"";
        lines += text;
        lines += L'\n';
    }
    return lines;
}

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
                  describeOpenMenu());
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
