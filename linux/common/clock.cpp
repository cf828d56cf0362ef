#include "clock.h"

#include <time.h>

std::uint64_t monotonicUs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<std::uint64_t>(t.tv_sec) * 1000000u + static_cast<std::uint64_t>(t.tv_nsec) / 1000u;
}

// The same instant as monotonicUs, whole milliseconds (floor, as the frame tick has always read it).
std::uint64_t monotonicMs()
{
    return monotonicUs() / 1000u;
}
