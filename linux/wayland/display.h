// The Wayland connection: the display, the globals the overlay binds, the outputs, and the
// connection's part in the poll loop (prepare before the poll, dispatch after it).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <wayland-client.h>

#include "outputs.h"

struct zwlr_layer_shell_v1;
struct zxdg_output_manager_v1;

struct Globals {
    wl_display* display = nullptr;
    wl_registry* registry = nullptr;
    wl_compositor* compositor = nullptr;  // version 4 or later: damage_buffer
    wl_shm* shm = nullptr;
    zwlr_layer_shell_v1* layerShell = nullptr;
    zxdg_output_manager_v1* outputManager = nullptr;
    std::vector<std::unique_ptr<Output>> outputs;
};
extern Globals wayland;

// Connects to $WAYLAND_DISPLAY and waits until the globals and the outputs are described,
// each wait within the start's deadline (loop.h); false (with a message on standard error,
// and nothing left open) when there is no compositor or it does not answer, and quietly
// when a quit signal came meanwhile.
bool connectWayland();
// What the overlay needs and the compositor does not offer, in words for a one-line
// message; empty when everything is there.
std::string missingGlobals();
void disconnectWayland();

// A LoopSource's two halves. prepare reads nothing: it dispatches what is queued, flushes,
// and asks poll for the display's fd (and for room to write when the socket was full).
int prepareWayland(int& fd, short& events);
void dispatchWayland(short revents);
// The connection failed: a protocol error, or the compositor went away.
bool waylandLost();
