// Painting one frame of the world into the canvas.
#pragma once

#include <cstdint>

#include "world.h"

// Clears the canvas, draws the ledges, flakes and Santa, then presents. `now` is the frame's
// tick count in milliseconds; it drives blinking and the actors' animation.
void paint(std::uint64_t now);

// One snowplough or shoveller standing on actor.surface at actor.actorX, with its heap.
void drawActor(const Ledge& actor, unsigned long long now, bool crashScene);

// Santa, his sleigh and three reindeer near the bottom of the canvas.
void drawSleigh();
