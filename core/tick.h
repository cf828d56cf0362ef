// The frame tick's time step, measured from a monotonic millisecond clock.
#pragma once

#include <cstdint>

// Seconds since `previous`, clamped to [0.001, 0.09] so a stall never makes one huge step
// and two ticks in the same millisecond never make a zero one.
float frameStep(std::uint64_t now, std::uint64_t previous);
