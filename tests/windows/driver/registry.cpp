// key-access: makes a key of HKEY_CURRENT_USER refuse new and deleted values, or accept them
// again, so a test can see how a program reports a registry write it is refused. Wine keeps
// the key's security only while its server runs.
#include "driver.h"

#include <sddl.h>

#include <cwchar>

int keyAccessCommand(int argc, wchar_t** argv)
{
    if (argc != 3)
        return misused;
    // Everyone may do anything with the key, but for "deny" not set or delete its values.
    const wchar_t* descriptor = nullptr;
    if (std::wcscmp(argv[2], L"deny") == 0)
        descriptor = L"D:(D;;0x0002;;;WD)(A;;KA;;;WD)";
    else if (std::wcscmp(argv[2], L"allow") == 0)
        descriptor = L"D:(A;;KA;;;WD)";
    else
        return misused;
    PSECURITY_DESCRIPTOR security = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(descriptor, SDDL_REVISION_1, &security, nullptr))
        return failed;
    HKEY key = nullptr;
    bool done = RegOpenKeyExW(HKEY_CURRENT_USER, argv[1], 0, WRITE_DAC, &key) == ERROR_SUCCESS;
    if (done) {
        done = RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, security) == ERROR_SUCCESS;
        RegCloseKey(key);
    }
    LocalFree(security);
    return done ? passed : failed;
}
