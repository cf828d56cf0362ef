// The compositor's outputs as the overlay needs them: where each lies in the logical layout
// (from xdg-output: wl_output.geometry says 0,0 for every output on some compositors) and its
// integer scale.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <wayland-client.h>

#include "rect.h"

struct zxdg_output_manager_v1;
struct zxdg_output_v1;

struct Output {
    std::uint32_t globalName = 0;  // the registry's name, for global_remove
    wl_output* output = nullptr;
    zxdg_output_v1* xdgOutput = nullptr;
    std::string name;
    Rect logical;            // in the compositor's logical coordinates
    std::int32_t scale = 1;  // buffer pixels per logical pixel
    bool described = false;  // a sane logical rectangle arrived and was applied
    bool gone = false;       // removed from the registry; dropped at the next rebuild
    bool overlayClosed = false;  // the compositor closed the overlay's surface on it
    bool leftOut = false;  // the canvas cannot hold it with the others (said once)
    // What the events since the last done said; applied together at done.
    std::int32_t pendingX = 0, pendingY = 0, pendingWidth = 0, pendingHeight = 0;
    std::int32_t pendingScale = 1;
};

// Set whenever an output appears, goes or changes its rectangle or scale (or the compositor
// gives the overlay's surface on it another size).
extern bool outputsChanged;

// Listens to the output and, once the manager is known, to its xdg-output.
void watchOutput(Output& output, zxdg_output_manager_v1* manager);
void forgetOutput(Output& output);
