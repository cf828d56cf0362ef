// The RandR monitors: where each one's top is, for the snow line of a maximised window.
#pragma once

#include <cstdint>
#include <vector>

#include <xcb/randr.h>

#include "window_info.h"

struct Monitor {
    Rect rect;  // root coordinates
};

// RandR 1.5 and its screen-change events on the root; false when the server has none.
bool watchScreenChanges();
// The first event code of RandR, for telling its events apart; 0 without it.
extern std::uint8_t randrEvent;

xcb_randr_get_monitors_cookie_t askMonitors();
// Empty when the server answered none (the monitor query then fails for every window).
std::vector<Monitor> monitorsReply(xcb_randr_get_monitors_cookie_t cookie);

// The monitor that holds most of the rectangle, else the nearest one; null when there is none.
const Monitor* monitorOf(const std::vector<Monitor>& monitors, const Rect& rect);
