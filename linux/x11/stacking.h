// Staying on top: the overlay climbs back above windows that appear or are raised over it,
// but never above a screen locker or transient UI (menus, tooltips, notifications) nor while
// the screen saver runs; a window that climbs over it three times within a second is left on top. Also watches whether the active
// window is full screen.
#pragma once

#include <cstdint>

#include <xcb/xcb.h>

// Root substructure, the active window and the screen saver.
void watchStacking();

// Handles the events it watches; false for others.
bool stackingEvent(const xcb_generic_event_t* event, std::uint64_t now);

// The raise that events asked for, at most one per call (once a frame).
void raiseIfWanted();
// The monitors changed: lockers are measured against the new ones.
void refreshStackingMonitors();
// Puts the overlay on top now (as far as the rules allow).
void raiseOverlay();

// The active window is full screen: the overlay makes way for it.
extern bool activeFullScreen;
