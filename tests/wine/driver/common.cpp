// Helpers shared by the command files.
#include "driver.h"

#include <cerrno>
#include <cstdio>
#include <cwchar>

bool number(const wchar_t* text, unsigned long long& value)
{
    if (*text == L'\0' || *text == L'-')
        return false;
    wchar_t* end = nullptr;
    errno = 0;
    value = std::wcstoull(text, &end, 0);
    return errno == 0 && *end == L'\0';
}

HWND topWindow(const wchar_t* className, const wchar_t* caption)
{
    return FindWindowW(std::wcscmp(className, L"-") == 0 ? nullptr : className, caption);
}

HWND waitForWindow(const wchar_t* className, const wchar_t* caption, unsigned long long milliseconds)
{
    ULONGLONG end = GetTickCount64() + milliseconds;
    for (;;) {
        if (HWND window = topWindow(className, caption))
            return window;
        if (GetTickCount64() >= end)
            return nullptr;
        Sleep(20);
    }
}

std::string utf8(const std::wstring& text)
{
    if (text.empty())
        return {};
    int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string result(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(), size, nullptr, nullptr);
    return result;
}

void say(const std::string& line)
{
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}
