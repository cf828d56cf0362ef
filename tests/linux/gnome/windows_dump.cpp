// Reads GNOME Shell's windows as the program does (it registers with the extension, so no
// program may be registered meanwhile) and prints what the Wayland window-source tests print:
// the records as a driver script and the dump of the core's world after one step from seed
// 1, which the driver given the script must repeat byte for byte; on standard output,
// whether the front window is full screen.
//   gnome-windows-dump SCRIPT-OUT DUMP-OUT
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "dump.h"
#include "hosting.h"
#include "shell_messages.h"
#include "shell_report.h"
#include "window_script.h"
#include "world.h"

namespace {

ShellView view;

void scan(std::vector<WindowInfo>& windows)
{
    windows = view.windows;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: gnome-windows-dump SCRIPT-OUT DUMP-OUT\n");
        return 2;
    }
    sd_bus* bus = nullptr;
    std::string owner, error;
    std::int64_t shellPid = 0;
    if (sd_bus_open_user(&bus) < 0 || !shellOwner(bus, owner, shellPid)) {
        std::fprintf(stderr, "gnome-windows-dump: the extension is not on the session bus\n");
        return 1;
    }
    sd_bus_error busError = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    ShellReport report;
    if (sd_bus_call_method(bus, owner.c_str(), shellPath, shellInterface, "Register", &busError, &reply, "o", "/") < 0 ||
        !readShellMessage(reply, report, error)) {
        std::fprintf(stderr, "gnome-windows-dump: %s%s\n", busError.message ? busError.message : "", error.c_str());
        return 1;
    }
    sd_bus_message_unref(reply);
    sd_bus_flush_close_unref(bus);
    readShellReport(report, getpid(), shellPid, view);

    Rect screen{0, 0, report.stageWidth, report.stageHeight};
    setScreenLayout(0, 0, screen.right, screen.bottom, plainCanvas);
    randomEngine.seed(1);
    windowSource = scan;
    advance(0.001f);
    std::ofstream script(argv[1]);
    writeWindowScript(script, screen, view.windows, "gnome");
    std::ofstream dump(argv[2]);
    dumpWorld(dump);
    std::cout << "fullscreen=" << view.activeFullScreen << '\n';
    return script && dump ? 0 : 1;
}
