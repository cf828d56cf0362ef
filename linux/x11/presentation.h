// The canvas in memory the X server can read (a MIT-SHM segment on a local connection,
// plain memory otherwise) and its presentation in the overlay window.
#pragma once

#include <cstddef>
#include <cstdint>

#include <xcb/xcb.h>

#include "rect.h"

// The measurement switch: the whole canvas every frame, nothing compared.
extern bool presentEveryPixel;

// Checks once whether the server can share memory with this process.
void startPresentation();

// A canvas of w x h words for the overlay window (all 0); null when it cannot be made.
std::uint32_t* makeCanvas(std::int32_t w, std::int32_t h);
void dropCanvas();

// Sends what changed inside the areas since the last presentation; nothing when nothing did.
void presentFrame(const Rect* areas, std::size_t count);
// The window lost its pixels (mapped again, exposed): the next presentation sends them all.
void presentAllNext();
// The last put of a frame has not been taken by the server yet: the canvas must not change.
// Collects the server's answer without blocking.
bool presentPending();

// The presentation's own events and errors; false for everybody else's.
bool presentationEvent(const xcb_generic_event_t* event);
bool presentationError(const xcb_generic_error_t* error);
