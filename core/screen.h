// The virtual screen the world lives on: the canvas's size and where it sits on the
// screen. The simulation owns it; a host sets it with setScreenLayout (hosting.h).
#pragma once

#include <cstdint>

struct Rect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
};

extern std::int32_t width;    // canvas pixels
extern std::int32_t height;
extern std::int32_t originX;  // screen point of canvas pixel (0, 0)
extern std::int32_t originY;
