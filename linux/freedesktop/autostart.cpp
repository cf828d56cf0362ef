/*
 * Keeps the start at login as a desktop entry in the user's autostart folder, and reads that file
 * again for each question instead of remembering the answer. toggleStartAtLogin asks
 * startsAtLogin, then writes a fresh entry to turn it on; to turn it off it deletes the entry, or
 * hides it when a system folder holds one too. Paths are escaped on their way into the entry.
 */
#include "autostart.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "config_files.h"

namespace {

constexpr const char* entryName = "/autostart/tarnwell.desktop";

std::string entryPath()
{
    std::string home = configHome();
    return home.empty() ? std::string() : home + entryName;
}

// An entry of our name in a folder of $XDG_CONFIG_DIRS (default /etc/xdg), which deleting
// ours would not stop.
bool systemEntryExists()
{
    const char* dirs = std::getenv("XDG_CONFIG_DIRS");
    std::string list = dirs != nullptr && dirs[0] != '\0' ? dirs : "/etc/xdg";
    std::size_t start = 0;
    // Without a further colon, end is the list's size and start lands one past it, which ends the
    // loop.
    while (start <= list.size()) {
        std::size_t end = list.find(':', start);
        if (end == std::string::npos)
            end = list.size();
        std::string dir = list.substr(start, end - start);
        if (!dir.empty() && dir[0] == '/' && access((dir + entryName).c_str(), F_OK) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

}  // namespace

std::string stringValue(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        case '\r': out += "\\r"; break;
        default: out += c;
        }
    }
    return out;
}

// Two layers of escaping, in this order: the Exec quoting first, then stringValue doubles the
// backslashes it added. The path /a $b becomes "/a \$b" and is written as "/a \\$b". A % is
// doubled with or without quotes, since a single one starts a field code.
std::string execValue(const std::string& path)
{
    // The characters the desktop-entry rules reserve in an Exec argument.
    bool quote = path.find_first_of(" \t\n\"'\\><~|&;$*?#()`") != std::string::npos;
    std::string argument = quote ? "\"" : "";
    for (char c : path) {
        if (quote && std::strchr("\"`$\\", c) != nullptr)
            argument += '\\';
        argument += c;
        if (c == '%')
            argument += '%';
    }
    if (quote)
        argument += '"';
    return stringValue(argument);
}

std::string autostartEntry(const std::string& path)
{
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Tarnwell\n"
           "Comment=Lets snow fall over the desktop and settle on the windows\n"
           "Icon=tarnwell\n"
           "Exec=" + execValue(path) + "\n"
           "TryExec=" + stringValue(path) + "\n";
}

bool entryHidden(const std::string& entry)
{
    bool inMainGroup = false;
    std::size_t start = 0;
    while (start < entry.size()) {
        std::size_t end = entry.find('\n', start);
        if (end == std::string::npos)
            end = entry.size();
        std::string line = entry.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty() && line[0] == '[') {
            inMainGroup = line == "[Desktop Entry]";
            continue;
        }
        // This matches only a prefix; the search for '=' below drops longer keys such as HiddenX.
        if (!inMainGroup || line.compare(0, 6, "Hidden") != 0)
            continue;
        // Spaces may stand around the '=' of a key.
        std::size_t at = line.find_first_not_of(' ', 6);
        if (at == std::string::npos || line[at] != '=')
            continue;
        // For "Hidden = true" at becomes 9 and last is 12, so four characters are compared and
        // trailing spaces do not matter.
        at = line.find_first_not_of(' ', at + 1);
        std::size_t last = line.find_last_not_of(' ');
        if (at != std::string::npos && line.compare(at, last - at + 1, "true") == 0)
            return true;
    }
    return false;
}

bool startsAtLogin()
{
    std::string path = entryPath();
    std::string entry;
    return !path.empty() && readFile(path, entry) && !entryHidden(entry);
}

bool toggleStartAtLogin(const std::string& program)
{
    std::string path = entryPath();
    if (path.empty() || program.empty() || program[0] != '/')
        return false;
    if (!startsAtLogin())
        return replaceFile(path, autostartEntry(program));
    // A hidden entry in the user's folder overrides the system's entry of the same name.
    if (systemEntryExists())
        return replaceFile(path, "[Desktop Entry]\nType=Application\nName=Tarnwell\nHidden=true\n");
    // An entry that is already gone counts as turned off.
    return unlink(path.c_str()) == 0 || errno == ENOENT;
}
