// The update check: a detached thread fetches the published build number over HTTPS and
// posts it to the overlay window; the UI thread decides what the user sees.
#include "update.h"

#include <shellapi.h>
#include <wininet.h>

#include <cstdint>
#include <system_error>
#include <thread>

#include "build_number.h"
#include "overlay_window.h"
#include "update_check.h"
#include "wide.h"

// The web site's host (and port), a build setting.
#ifndef TARNWELL_SITE
#error "TARNWELL_SITE must name the web site, for example -DTARNWELL_SITE=\"tarnwell.example\""
#endif

namespace {

constexpr const wchar_t* updateFile = L"https://" TARNWELL_SITE L"/downloads/tarnwell-windows-build.txt";
constexpr const wchar_t* downloadPage = L"https://" TARNWELL_SITE L"/downloads";
constexpr const wchar_t* settingsKey = L"Software\\Tarnwell";
constexpr const wchar_t* lastShownValue = L"LastUpdateShown";

std::int32_t readBuildNumber(HINTERNET request)
{
    char body[updateBodySize] = {};
    DWORD total = 0;
    while (total < updateBodySize) {
        DWORD count = 0;
        if (!InternetReadFile(request, body + total, updateBodySize - total, &count))
            return 0;
        if (count == 0)
            break;
        total += count;
    }
    return parseBuildNumber(body, total);  // a full buffer is too long, and gives 0
}

std::int32_t fetchBuildNumber()
{
    HINTERNET internet = InternetOpenW(L"Tarnwell", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
    if (internet == nullptr)
        return 0;
    std::int32_t result = 0;
    // Always from the server, never into the cache, and never a dialog.
    HINTERNET request = InternetOpenUrlW(internet, updateFile, nullptr, 0,
                                         INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_NO_UI, 0);
    if (request != nullptr) {
        DWORD status = 0;
        DWORD size = sizeof(status);
        if (HttpQueryInfoW(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr) &&
            status == 200)
            result = readBuildNumber(request);
        InternetCloseHandle(request);
    }
    InternetCloseHandle(internet);
    return result;
}

// Runs on the check thread: it touches no global state and reports only by the message.
void check(HWND window)
{
    PostMessageW(window, updateMessage, 0, static_cast<LPARAM>(fetchBuildNumber()));
}

std::uint32_t lastUpdateShown()
{
    DWORD value = 0;
    DWORD size = sizeof(value);
    if (RegGetValueW(HKEY_CURRENT_USER, settingsKey, lastShownValue, RRF_RT_REG_DWORD, nullptr, &value, &size) !=
        ERROR_SUCCESS)
        return 0;
    return value;
}

void storeLastUpdateShown(std::uint32_t build)
{
    DWORD shown = build;
    RegSetKeyValueW(HKEY_CURRENT_USER, settingsKey, lastShownValue, REG_DWORD, &shown, sizeof(shown));
}

void offerDownload()
{
    if (MessageBoxW(nullptr, wide(updateAnswerText(UpdateAnswer::prompt)).c_str(), L"Tarnwell",
                    MB_YESNO | MB_ICONINFORMATION | MB_SETFOREGROUND) == IDYES)
        ShellExecuteW(nullptr, L"open", downloadPage, nullptr, nullptr, SW_SHOWNORMAL);
}

void tell(const char* text)
{
    MessageBoxW(nullptr, wide(text).c_str(), L"Tarnwell", MB_OK);
}

}  // namespace

void checkUpdate(bool manual)
{
    if (!startUpdateCheck(manual))
        return;
    try {
        std::thread(check, overlay).detach();
    } catch (const std::system_error&) {
        // No thread, no check: report it as a failed one, which also lets the next one start.
        updateArrived(0);
    }
}

void updateArrived(LPARAM result)
{
    answerUpdateCheck(static_cast<std::int32_t>(result), {lastUpdateShown, storeLastUpdateShown, offerDownload, tell});
}
