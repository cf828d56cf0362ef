// Where the windows come from on Wayland: the compositor's own account of them, one row per
// account this program reads, tried in order. The canvas is shown the same way whichever
// account gives them (layer_surfaces.h); another account is one more row.
#pragma once

#include <string>

#include "hosting.h"
#include "layer_surfaces.h"
#include "loop.h"

struct WindowAccount {
    bool (*offered)();  // this session's compositor gives it
    // False, with the reason, when the account cannot be read; disconnect undoes it.
    bool (*connect)(std::string& error);
    void (*disconnect)();
    LoopSource source;  // joins the poll loop once connected
    WindowSource list;
    bool (*fullScreen)();  // the active window is full screen
    StackingRules stacking;  // whose rules stack the surfaces among the compositor's own
};

// The first account this session offers; null, with the reason, when it offers none.
const WindowAccount* offeredWindowAccount(std::string& error);
