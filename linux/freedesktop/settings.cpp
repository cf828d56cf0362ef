/*
 * Keeps one number between runs in a small text file under the configuration directory. Reading
 * yields 0 when there is no path, no readable file, no matching line or no valid number, so
 * callers need no separate error case.
 */
#include "settings.h"

#include <string_view>

#include "config_files.h"
#include "decimal.h"

namespace {

constexpr const char* key = "LastUpdateShown=";

std::string settingsPath()
{
    std::string home = configHome();
    return home.empty() ? std::string() : home + "/tarnwell/settings";
}

}  // namespace

std::uint32_t lastUpdateShownIn(const std::string& settings)
{
    std::size_t start = 0;
    while (start < settings.size()) {
        std::size_t end = settings.find('\n', start);
        if (end == std::string::npos)
            end = settings.size();
        // The key must stand at the start of a line, and the first such line decides even when its
        // value is unusable. "LastUpdateShown=412\r\n" gives 412.
        if (settings.compare(start, std::char_traits<char>::length(key), key) == 0) {
            std::size_t at = start + std::char_traits<char>::length(key);
            if (end > at && settings[end - 1] == '\r')
                --end;
            std::string_view digits = std::string_view(settings).substr(at, end - at);
            std::optional<std::uint64_t> value = parseDecimal(digits, 0xFFFFFFFFu);
            return value ? static_cast<std::uint32_t>(*value) : 0;
        }
        start = end + 1;
    }
    return 0;
}

std::uint32_t lastUpdateShown()
{
    std::string path = settingsPath();
    std::string settings;
    if (path.empty() || !readFile(path, settings))
        return 0;
    return lastUpdateShownIn(settings);
}

bool storeLastUpdateShown(std::uint32_t build)
{
    std::string path = settingsPath();
    // The whole file becomes this one line, so a second setting would be lost here.
    return !path.empty() && replaceFile(path, key + std::to_string(build) + "\n");
}
