// The overlay: an override-redirect ARGB window over the whole root that every click and
// wheel turn passes through.
#pragma once

#include <cstdint>

#include <xcb/xcb.h>

// The overlay window; XCB_NONE while there is none.
extern xcb_window_t overlayWindow;

// Checks the visual and makes the (unmapped) window; false, with a message, where the
// server has no 32-bit TrueColor visual in the canvas's byte layout.
bool createOverlay();
void destroyOverlay();

void mapOverlay();
void unmapOverlay();

// Covers the root again after a screen change.
void fitOverlay(std::uint16_t width, std::uint16_t height);
