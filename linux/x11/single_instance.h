// One overlay per display: the running one owns the selection _TARNWELL_S<screen>, as a
// window manager owns WM_S<screen>.
#pragma once

#include <xcb/xcb.h>

// Takes the selection for the overlay window unless somebody holds it; false when another
// overlay runs.
bool claimInstance();

// Asks the running overlay to quit; false when none runs.
bool askRunningToQuit();

// The running overlay was asked to quit, or lost its selection.
bool isQuitRequest(const xcb_client_message_event_t& message);
bool isInstanceLost(const xcb_selection_clear_event_t& clear);
