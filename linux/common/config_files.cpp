#include "config_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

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

bool readFile(const std::string& path, std::string& contents)
{
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    contents.clear();
    char buffer[4096];
    ssize_t count;
    while ((count = read(fd, buffer, sizeof(buffer))) != 0) {
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0) {
            close(fd);
            return false;
        }
        contents.append(buffer, static_cast<std::size_t>(count));
    }
    close(fd);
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
