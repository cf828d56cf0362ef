/*
 * Holds the shared canvas geometry, without area until a layout sets it.
 */
#include "screen.h"

std::int32_t width = 0;
std::int32_t height = 0;
std::int32_t originX = 0;
std::int32_t originY = 0;
