// The monotonic clock every Linux part reads: frames, the bus's deadlines, the window
// sources' waits.
#pragma once

#include <cstdint>

std::uint64_t monotonicUs();
std::uint64_t monotonicMs();
