// The RandR monitors: where each one's top is, for the snow line of a maximised window.
#pragma once

#include <cstdint>
#include <vector>

#include <xcb/randr.h>

#include "window_info.h"

struct Monitor {
    Rect rect;              // root coordinates
    std::int32_t usableTop;  // below the panels that reserve rows at its top
};

// What a window reserves at the top of the screen (_NET_WM_STRUT_PARTIAL, or _NET_WM_STRUT
// across the whole width): the rows above `bottom` (root coordinates), from column `first`
// to column `last`.
struct TopStrut {
    std::int64_t bottom, first, last;
};

// RandR 1.5 and its screen-change events on the root; false when the server has none.
bool watchScreenChanges();
// The first event code of RandR, for telling its events apart; 0 without it.
extern std::uint8_t randrEvent;

xcb_randr_get_monitors_cookie_t askMonitors();
// Empty when the server answered none (the monitor query then fails for every window).
std::vector<Monitor> monitorsReply(xcb_randr_get_monitors_cookie_t cookie);

// Lowers each monitor's usable top below what reaches into it from its top edge, as the
// window manager does when it maximises a window there.
void reserveTops(std::vector<Monitor>& monitors, const std::vector<TopStrut>& struts);

// The monitor that holds most of the rectangle, else the nearest one; null when there is none.
const Monitor* monitorOf(const std::vector<Monitor>& monitors, const Rect& rect);
