// The window source on sway: its IPC tree, read again on every scan and after window or
// workspace events (events alone miss a floating window dragged with the pointer), one tree
// on its way at a time. One nonblocking socket that the poll loop watches; nothing here
// blocks after connectSway, and every answer has a deadline. A connection that fails after
// giving trees is made again; otherwise the source says once that it follows no windows.
#pragma once

#include <string>
#include <vector>

#include "window_info.h"

// Connects to $SWAYSOCK, subscribes to window and workspace events and waits (at most two
// seconds) for the first tree, so the first scan already sees the windows.
bool connectSway(std::string& error);
// Whether sway itself has gone, asked when the IPC fails (the program's Wayland connection
// knows): then the source says nothing, the compositor's loss being the news. Unset, sway
// counts as there.
extern bool (*swayCompositorGone)();
void disconnectSway();

// For the poll loop, as a LoopSource: the socket and its events (a negative fd once the
// connection is gone), then what it reported.
int swayPrepare(int& fd, short& events);
void swayDispatch(short revents);

// A WindowSource: the windows of the last tree read, front to back; asks for a new one.
void listSwayWindows(std::vector<WindowInfo>& windows);

// Whether the focused window was full screen in the last tree.
bool swayFullScreenActive();
