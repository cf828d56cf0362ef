// Painting one frame of the world into the canvas.
#pragma once

#include <cstdint>

#include "world.h"

// Clears the canvas, draws the ledges, flakes and Santa, then presents. `now` is the frame's
// tick count in milliseconds; it drives blinking and the actors' animation.
void paint(std::uint64_t now);

// How a shoveller's shovel moves: held still, swinging while its snowman grows, or swinging
// in the crash scene's colour.
enum class Shovel { still, building, crash };

// One snowplough or shoveller standing on the snow line `surface` at its x, with its heap.
void drawActor(const Actor& actor, std::int32_t surface, std::uint64_t now, Shovel shovel);

// Santa, his sleigh and three reindeer near the bottom of the canvas.
void drawSleigh();
