// startup::set on the registry of a private Wine prefix.
#include "startup.h"

#include <windows.h>
#include <sddl.h>

#include <gtest/gtest.h>

namespace {

// The Run value as stored, with its byte count; empty and 0 when it is missing.
struct Stored {
    std::wstring data;
    DWORD bytes = 0;
    DWORD type = REG_NONE;
};

Stored stored()
{
    Stored result;
    wchar_t data[1024] = {};
    DWORD bytes = sizeof(data);
    if (RegGetValueW(HKEY_CURRENT_USER, startup::key, startup::name, RRF_RT_ANY | RRF_NOEXPAND, &result.type, data,
                     &bytes) == ERROR_SUCCESS) {
        result.data = data;
        result.bytes = bytes;
    }
    return result;
}

bool setKeySecurity(const wchar_t* sddl)
{
    PSECURITY_DESCRIPTOR security = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1, &security, nullptr))
        return false;
    HKEY key = nullptr;
    bool done = RegOpenKeyExW(HKEY_CURRENT_USER, startup::key, 0, WRITE_DAC, &key) == ERROR_SUCCESS &&
                RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, security) == ERROR_SUCCESS;
    if (key != nullptr)
        RegCloseKey(key);
    LocalFree(security);
    return done;
}

TEST(StartupSet, WritesTheQuotedPathAndReplacesIt)
{
    const std::wstring path = L"C:\\Program Files\\Tarnwell Snow\\Tarnwell.exe";
    ASSERT_TRUE(startup::set(path, true));
    Stored first = stored();
    EXPECT_EQ(first.type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(first.data, L"\"" + path + L"\"");
    EXPECT_EQ(first.bytes, (path.size() + 3) * sizeof(wchar_t));  // two quotes and the NUL

    ASSERT_TRUE(startup::set(L"D:\\Tarnwell.exe", true));
    EXPECT_EQ(stored().data, L"\"D:\\Tarnwell.exe\"");

    EXPECT_TRUE(startup::set(path, false));
    EXPECT_EQ(stored().bytes, 0u);
}

TEST(StartupSet, RemovingWhatIsGoneSucceeds)
{
    startup::set(L"C:\\Tarnwell.exe", false);
    EXPECT_TRUE(startup::set(L"C:\\Tarnwell.exe", false));  // no value

    ASSERT_EQ(RegDeleteTreeW(HKEY_CURRENT_USER, startup::key), ERROR_SUCCESS);
    EXPECT_TRUE(startup::set(L"C:\\Tarnwell.exe", false));  // no Run key
    // Writing creates the key again.
    EXPECT_TRUE(startup::set(L"C:\\Tarnwell.exe", true));
    EXPECT_EQ(stored().data, L"\"C:\\Tarnwell.exe\"");
    EXPECT_TRUE(startup::set(L"C:\\Tarnwell.exe", false));
}

TEST(StartupSet, ARefusedChangeFailsAndLeavesTheValue)
{
    ASSERT_TRUE(startup::set(L"C:\\Tarnwell.exe", true));
    // Everyone may do all but set or delete the key's values.
    ASSERT_TRUE(setKeySecurity(L"D:(D;;0x0002;;;WD)(A;;KA;;;WD)"));
    EXPECT_FALSE(startup::set(L"C:\\Tarnwell.exe", false));
    EXPECT_FALSE(startup::set(L"D:\\Other.exe", true));
    ASSERT_TRUE(setKeySecurity(L"D:(A;;KA;;;WD)"));
    EXPECT_EQ(stored().data, L"\"C:\\Tarnwell.exe\"");
    EXPECT_TRUE(startup::set(L"C:\\Tarnwell.exe", false));
}

}  // namespace
