// The program icon's picture: a teal snowplough with an orange blade and an amber beacon
// among snowflakes, on a dark blue rounded square.
#pragma once

#include <cstdint>
#include <vector>

// size x size pixels, rows top-down, each pixel R, G, B, A (straight alpha) as PNG wants.
std::vector<std::uint8_t> drawIcon(int size);
