/*
 * Fills the options from the environment first and the arguments second, so --display-backend=
 * overrides TARNWELL_BACKEND, and the last of several repeated arguments wins. The first argument
 * that fits no form ends the reading with false.
 */
#include "program_options.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr const char* backendOption = "--display-backend=";
constexpr const char* backendVariable = "TARNWELL_BACKEND";

bool readCount(const char* text, long& count)
{
    char* end = nullptr;
    count = std::strtol(text, &end, 10);
    // The whole text must be a number above zero: "12" gives 12, while "", "12x", "0" and "-3"
    // fail.
    return end != text && *end == '\0' && count > 0;
}

}  // namespace

bool readProgramOptions(int argc, char** argv, ProgramOptions& options)
{
    const char* variable = std::getenv(backendVariable);
    if (variable != nullptr && *variable != '\0') {
        options.display = variable;
        options.displayFrom = backendVariable;
    }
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
            // Points into argv, not into arg, which is gone after this pass.
            options.display = argv[i] + std::strlen(backendOption);
            options.displayFrom = "--display-backend";
        } else
            return false;
    }
    return true;
}
