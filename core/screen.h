// The virtual screen the world lives on: the canvas's size and where it sits on the
// screen. The simulation owns it; a host sets it with setScreenLayout (hosting.h).
#pragma once

#include <cstdint>

#include "rect.h"

extern std::int32_t width;    // canvas pixels
extern std::int32_t height;
extern std::int32_t originX;  // screen point of canvas pixel (0, 0)
extern std::int32_t originY;
