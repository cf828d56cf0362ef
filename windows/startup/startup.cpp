#include "startup.h"

#include <windows.h>

namespace startup {

bool set(const std::wstring& path, bool enable)
{
    if (!enable) {
        LSTATUS status = RegDeleteKeyValueW(HKEY_CURRENT_USER, key, name);
        return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND || status == ERROR_PATH_NOT_FOUND;
    }
    // Quoted so that a path with spaces still starts the program at logon.
    std::wstring data = L"\"" + path + L"\"";
    DWORD bytes = static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t));
    return RegSetKeyValueW(HKEY_CURRENT_USER, key, name, REG_SZ, data.c_str(), bytes) == ERROR_SUCCESS;
}

}  // namespace startup
