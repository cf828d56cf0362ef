#include "update.h"

#include <curl/curl.h>
#include <sys/eventfd.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <thread>

#include "build_number.h"
#include "notifications.h"
#include "settings.h"
#include "site.h"
#include "threads.h"
#include "update_check.h"

namespace {

constexpr long checkTimeout = 30;  // seconds, for the whole request

int resultFd = -1;
int timerFd = -1;

// The running (or finished, not yet joined) check. Quitting cuts its transfer short and
// joins it: libcurl's and OpenSSL's exit clean-up must not run under a thread still inside them.
std::thread checkThread;
std::atomic<bool> quitting{false};

struct Body {
    char bytes[updateBodySize] = {};
    std::size_t size = 0;
};

// A body that fills the buffer is too long: stop reading, the check fails.
std::size_t keepBody(char* data, std::size_t size, std::size_t count, void* userdata)
{
    auto* body = static_cast<Body*>(userdata);
    std::size_t length = size * count;
    if (length >= updateBodySize - body->size)
        return 0;
    std::copy(data, data + length, body->bytes + body->size);
    body->size += length;
    return length;
}

// libcurl calls it about once a second even while nothing arrives; non-zero aborts.
int keepGoing(void*, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return quitting.load() ? 1 : 0;
}

// The result rides in the low 32 bits; bit 32 keeps the count above 0 even for a result of 0.
void report(int fd, std::int32_t result)
{
    std::uint64_t value = (std::uint64_t{1} << 32) | static_cast<std::uint32_t>(result);
    while (write(fd, &value, sizeof(value)) < 0 && errno == EINTR) {
    }
}

void decide(std::int32_t value)
{
    answerUpdateCheck(value, {lastUpdateShown, [](std::uint32_t build) { storeLastUpdateShown(build); },
                              [] { notifyUpdate(downloadPageAddress); }, [](const char* text) { notifyUser(text); }});
}

}  // namespace

std::int32_t fetchBuildNumber(const std::string& address)
{
    CURL* curl = curl_easy_init();
    if (curl == nullptr)
        return 0;
    Body body;
    curl_easy_setopt(curl, CURLOPT_URL, address.c_str());
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "Tarnwell");
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, checkTimeout);
    // Signals belong to the poll loop; the resolver's timeout must not use them.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, keepBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, keepGoing);
    std::int32_t result = 0;
    long status = 0;
    if (curl_easy_perform(curl) == CURLE_OK && curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK &&
        status == 200)
        result = parseBuildNumber(body.bytes, body.size);
    curl_easy_cleanup(curl);
    return result;
}

bool startUpdates()
{
    // Before any thread exists: libcurl's global set-up is not for two threads at once.
    if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
        return false;
    // Registered after libcurl's set-up, so it runs before OpenSSL's exit clean-up on the
    // ways out that skip stopTrayAndUpdates (a lost X connection).
    std::atexit(stopUpdates);
    resultFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    timerFd = timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK);
    itimerspec daily{{updatePeriod / 1000, 0}, {updatePeriod / 1000, 0}};
    return resultFd >= 0 && timerFd >= 0 && timerfd_settime(timerFd, 0, &daily, nullptr) == 0;
}

int updateResultFd()
{
    return resultFd;
}

int updateTimerFd()
{
    return timerFd;
}

void checkUpdate(bool manual)
{
    // A running check answers, as a manual one if this request was.
    if (!startUpdateCheck(manual))
        return;
    // The thread gets what it needs by value and reports only through the eventfd.
    if (resultFd >= 0)
        checkThread = startThread(
            [fd = resultFd, address = std::string(updateFileAddress)] { report(fd, fetchBuildNumber(address)); });
    if (!checkThread.joinable())
        decide(0);  // no thread, no check: a failed one, which also lets the next one start
}

void updateArrived()
{
    std::uint64_t value = 0;
    if (read(resultFd, &value, sizeof(value)) != sizeof(value))
        return;
    // The report is the thread's last act, so this does not wait.
    if (checkThread.joinable())
        checkThread.join();
    decide(static_cast<std::int32_t>(static_cast<std::uint32_t>(value)));
}

void updateTimerFired()
{
    std::uint64_t expirations = 0;
    if (read(timerFd, &expirations, sizeof(expirations)) == sizeof(expirations))
        checkUpdate(false);
}

void stopUpdates()
{
    quitting = true;
    if (checkThread.joinable())
        checkThread.join();
}
