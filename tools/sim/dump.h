// The world state and the frame hash as the driver prints them.
#pragma once

#include <cstdint>
#include <ostream>

void dumpWorld(std::ostream& out);

// 64-bit FNV-1a over the canvas bytes in memory order (blue, green, red, alpha per pixel).
std::uint64_t frameHash();
