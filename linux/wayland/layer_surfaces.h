// The overlay on Wayland: one layer surface per output (top layer, anchored to every
// edge, exclusive zone -1, no keyboard, an empty input region, namespace "tarnwell", on KWin
// "dock"), each showing its part of the canvas, which covers the box around the outputs it
// holds (canvas_box.h). The canvas itself is a memfd shared with the compositor; at scale 1
// a surface's buffer is a view of its part of it, so nothing is copied, and while the
// compositor still holds that view when the core must paint, the surface shows a copy of its
// part instead. At other scales a surface has buffers of its own, a second only while
// the compositor holds the first. A buffer of its own is repaired from what changed since
// it was last shown; commits wait for the surface's frame callback.
#pragma once

#include <cstdint>

// The measurement switch: every frame copies and damages every surface whole.
extern bool presentWholeSurfaces;

// Whose rules stack the surfaces among the compositor's own (its menus, notifications,
// docks): set before the first rebuildLayout.
enum class StackingRules { sway, kwin };
extern StackingRules stackingRules;

// What the overlay did, for the tests and the bench: the harness runs this code as the program
// does and can count its commits and buffers no other way.
struct SurfaceCounts {
    std::uint64_t commits = 0;      // wl_surface.commit with a buffer
    std::uint64_t allocations = 0;  // buffers made for surfaces: views of the canvas and their own
    std::uint64_t layouts = 0;      // canvases made for a new layout
};
extern SurfaceCounts surfaceCounts;

// After outputs changed (outputsChanged): drops what belongs to outputs that went away or
// that the canvas cannot hold (each named once on standard error), makes surfaces for new
// ones, and when the held outputs' rectangles changed gives the core a new canvas over
// their box (the world is emptied; the memory of the old one goes). False when there is no
// canvas.
bool rebuildLayout();

// Whether the core may paint into the canvas now. A surface whose view of it the compositor
// still holds shows a copy of its part instead; the canvas is free once the compositor has
// let go of every view (its releases come in later: ask again after dispatching).
bool canvasFree();

// Some surface still has changes it has not committed.
bool surfacesPending();
// Destroys every surface, its buffers and the canvas (before disconnecting).
void dropSurfaces();

// Making way (a full-screen window, a pause): the surfaces go, the canvas and the world stay,
// and no rebuild makes new ones until they are shown again, each from the whole canvas.
void hideSurfaces();
void showSurfaces();

// Called whenever a surface gets new buffers: its output's name, the buffers' size in pixels
// and their scale.
extern void (*surfaceSized)(const char* output, std::int32_t width, std::int32_t height, std::int32_t scale);
