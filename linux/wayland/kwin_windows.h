// The window source on KWin: a script loaded into KWin over D-Bus (kwin_windows.js) reports
// every window to this program's bus name after every change; the last report is the list.
// The reports arrive through the session bus the program's loop already serves.
#pragma once

#include <string>
#include <vector>

#include <systemd/sd-bus.h>

#include "window_info.h"

// KWin has a name on the bus (false without a bus).
bool kwinOnBus(sd_bus* bus);
// Takes the bus name, loads and runs the script (a copy left by a program that crashed is
// unloaded first) and waits (at most two seconds) for the first report.
bool connectKWin(sd_bus* bus, std::string& error);
// Unloads the script and gives the name back.
void disconnectKWin();

// For the poll loop, beside the bus that brings the reports: reads the latest one that came,
// once the loop has had its turn since the last reading, and every few seconds makes sure
// the script still runs (loads it again when it was unloaded, says so once when KWin is
// gone from the bus).
int kwinPrepare(int& fd, short& events);
void kwinDispatch(short revents);

// A WindowSource: the windows of the last report, front to back.
void listKWinWindows(std::vector<WindowInfo>& windows);
// Whether the active window was full screen in the last report.
bool kwinFullScreenActive();
