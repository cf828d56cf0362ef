// GNOME Shell's account of the desktop, as the extension sends it (org.tarnwell.Shell1.xml:
// Register's answer and the Changed signal), and its translation into the core's window
// records, front to back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "window_info.h"

struct ShellMonitor {
    std::int32_t x, y, width, height;
    std::int32_t workX, workY, workWidth, workHeight;
};

struct ShellChrome {
    std::string kind;  // "top-bar" for the shell's own panel, "dock" for any other
    std::int32_t x, y, width, height;
};

struct ShellWindow {
    std::uint64_t id;
    std::int32_t x, y, width, height;
    bool minimised;
    std::int32_t workspace;  // -1: on every workspace
    bool fullScreen;
    std::uint32_t type;      // Meta.WindowType
    std::int32_t monitor;
    std::int32_t pid;        // 0 when unknown
};

struct ShellReport {
    std::int32_t stageWidth = 0, stageHeight = 0;
    std::int32_t activeWorkspace = 0;
    std::vector<ShellMonitor> monitors;
    std::vector<ShellChrome> chrome;
    std::vector<ShellWindow> windows;  // front to back
};

struct ShellView {
    std::vector<WindowInfo> windows;  // front to back: the chrome, then the windows
    std::vector<Rect> monitors;
    bool activeFullScreen = false;    // the frontmost window of the workspace is full screen
};

// The records for a report. `ownPid` marks this program's windows, `shellPid` the shell's own;
// neither ever carries snow. What makes no sense (an empty or overflowing frame, a monitor
// that is not listed) is skipped or left without a monitor.
void readShellReport(const ShellReport& report, std::int64_t ownPid, std::int64_t shellPid, ShellView& view);

// The record's id for the index'th chrome actor: apart from every window's id.
WindowId shellChromeId(std::size_t index);
