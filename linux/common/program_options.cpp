#include "program_options.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr const char* backendOption = "--display-backend=";
constexpr const char* backendVariable = "TARNWELL_BACKEND";

bool readDisplay(const char* name, const char* where, DisplayChoice& display)
{
    if (std::strcmp(name, "x11") == 0)
        display = DisplayChoice::x11;
    else if (std::strcmp(name, "wayland") == 0)
        display = DisplayChoice::wayland;
    else {
        std::fprintf(stderr, "tarnwell: %s names no display backend (x11 or wayland): \"%s\"\n", where, name);
        return false;
    }
    return true;
}

bool readCount(const char* text, long& count)
{
    char* end = nullptr;
    count = std::strtol(text, &end, 10);
    return end != text && *end == '\0' && count > 0;
}

}  // namespace

bool readProgramOptions(int argc, char** argv, ProgramOptions& options)
{
    const char* variable = std::getenv(backendVariable);
    if (variable != nullptr && *variable != '\0' && !readDisplay(variable, backendVariable, options.display))
        return false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--help")
            options.help = true;
        else if (arg == "--quit")
            options.quit = true;
        else if (arg == "--present-whole")
            options.presentWhole = true;
        else if (arg == "--selftest-readback" && i + 1 < argc && readCount(argv[i + 1], options.readbackAfter))
            ++i;
        else if (arg == "--selftest-dump" && i + 2 < argc && readCount(argv[i + 1], options.dumpAfter)) {
            options.dumpPath = argv[i + 2];
            i += 2;
        } else if (arg.rfind(backendOption, 0) == 0) {
            if (!readDisplay(argv[i] + std::strlen(backendOption), "--display-backend", options.display))
                return false;
        } else
            return false;
    }
    return true;
}

DisplayChoice chosenDisplay(const ProgramOptions& options)
{
    if (options.display != DisplayChoice::session)
        return options.display;
    const char* socket = std::getenv("WAYLAND_DISPLAY");
    const char* session = std::getenv("XDG_SESSION_TYPE");
    if ((socket != nullptr && *socket != '\0') || (session != nullptr && std::strcmp(session, "wayland") == 0))
        return DisplayChoice::wayland;
    return DisplayChoice::x11;
}
