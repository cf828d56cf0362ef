// The overlay on Wayland: one layer surface per output (top layer, anchored to every edge,
// exclusive zone -1, no keyboard, an empty input region, namespace "tarnwell", on KWin
// "dock"), each showing its part of the canvas, which covers the outputs' logical layout.
// Each surface has two wl_shm buffers in one memfd pool; a buffer is repaired from what
// changed since it was last shown, and commits wait for the surface's frame callback.
#pragma once

#include <cstddef>
#include <cstdint>

#include "rect.h"

// The measurement switch: every frame copies and damages every surface whole.
extern bool presentWholeSurfaces;

// Whose rules stack the surfaces among the compositor's own (its menus, notifications,
// docks): set before the first rebuildLayout.
enum class StackingRules { sway, kwin };
extern StackingRules stackingRules;

// What the overlay did, for the tests and the bench.
struct SurfaceCounts {
    std::uint64_t commits = 0;      // wl_surface.commit with a buffer
    std::uint64_t allocations = 0;  // buffer pools made (one per surface and size)
    std::uint64_t layouts = 0;      // canvases made for a new layout
};
extern SurfaceCounts surfaceCounts;

// After outputs changed (outputsChanged): drops what belongs to outputs that went away,
// makes surfaces for new ones, and when the layout's rectangles changed gives the core a new
// canvas over their bounding box (the world is emptied). False when there is no canvas.
bool rebuildLayout();

// The core's present: the changed canvas rectangles go into every surface's record, and each
// surface whose frame callback came commits at once; the others commit when theirs comes.
void presentWaylandFrame(const Rect* changed, std::size_t count);
// Some surface still has changes it has not committed.
bool surfacesPending();
// Destroys every surface and its buffers (before disconnecting).
void dropSurfaces();

// Making way (a full-screen window, a pause): the surfaces go, the canvas and the world stay,
// and no rebuild makes new ones until they are shown again, each from the whole canvas.
void hideSurfaces();
void showSurfaces();

// Called whenever a surface gets new buffers: its output's name, the buffers' size in pixels
// and their scale.
extern void (*surfaceSized)(const char* output, std::int32_t width, std::int32_t height, std::int32_t scale);
