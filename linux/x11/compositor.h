// Per-pixel alpha needs a compositing manager: the owner of _NET_WM_CM_S<screen>, watched
// through XFixes.
#pragma once

#include <xcb/xcb.h>

// Starts watching; returns whether a compositor runs now.
bool watchCompositor();

// For an XFixes selection event about the compositor's selection: whether one runs now.
// False for other events (the result then says nothing).
bool compositorEvent(const xcb_generic_event_t* event, bool& running);
