#include "config_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

std::string configHome(const char* xdgConfigHome, const char* home)
{
    // The base-directory rules ignore a relative path as if it were unset.
    if (xdgConfigHome != nullptr && xdgConfigHome[0] == '/')
        return xdgConfigHome;
    if (home != nullptr && home[0] != '\0')
        return std::string(home) + "/.config";
    return {};
}

std::string configHome()
{
    return configHome(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
}

namespace {

// Far above any real entry or settings file, even one with every translation.
constexpr std::size_t configFileLimit = 1024 * 1024;

// What was last said about each path, so a file that stays odd is reported once, not at
// every menu open.
std::map<std::string, std::string> complaints;

bool ignoreFile(const std::string& path, const std::string& why)
{
    std::string& said = complaints[path];
    if (said != why)
        std::fprintf(stderr, "tarnwell: ignoring %s: %s\n", path.c_str(), why.c_str());
    said = why;
    return false;
}

}  // namespace

bool readFile(const std::string& path, std::string& contents)
{
    // Without O_NONBLOCK a fifo would stall the loop in open() until a writer came.
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0 && (errno == ENOENT || errno == ENOTDIR)) {
        complaints.erase(path);
        return false;
    }
    if (fd < 0)
        return ignoreFile(path, std::strerror(errno));
    // Only a regular file ends; /dev/zero and friends would fill the memory.
    struct stat info{};
    std::string why;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        why = "not a regular file";
    else if (static_cast<std::size_t>(info.st_size) > configFileLimit)
        why = "too large";
    contents.clear();
    char buffer[4096];
    while (why.empty()) {
        ssize_t count = read(fd, buffer, sizeof(buffer));
        if (count == 0)
            break;
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            why = std::strerror(errno);
        else if (contents.size() + static_cast<std::size_t>(count) > configFileLimit)
            why = "too large";  // it grew while we read
        else
            contents.append(buffer, static_cast<std::size_t>(count));
    }
    close(fd);
    if (!why.empty())
        return ignoreFile(path, why);
    complaints.erase(path);
    return true;
}

namespace {

// Each missing folder on the way, private to the user as the base-directory rules ask.
bool makeFolders(const std::string& folder)
{
    for (std::size_t at = 1; at <= folder.size(); ++at) {
        if (at < folder.size() && folder[at] != '/')
            continue;
        std::string part = folder.substr(0, at);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    return true;
}

bool writeAll(int fd, const std::string& contents)
{
    std::size_t done = 0;
    while (done < contents.size()) {
        ssize_t count = write(fd, contents.data() + done, contents.size() - done);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return false;
        done += static_cast<std::size_t>(count);
    }
    return true;
}

}  // namespace

bool replaceFile(const std::string& path, const std::string& contents)
{
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos || slash == 0 || !makeFolders(path.substr(0, slash)))
        return false;
    std::string temporary = path + ".XXXXXX";
    int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    // mkstemp makes the file 0600; the entries are ordinary files a desktop reads.
    bool written = fchmod(fd, 0644) == 0 && writeAll(fd, contents) && fsync(fd) == 0;
    if (close(fd) != 0)
        written = false;
    if (written && rename(temporary.c_str(), path.c_str()) == 0)
        return true;
    unlink(temporary.c_str());
    return false;
}
