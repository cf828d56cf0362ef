/*
 * Turns two millisecond ticks into a bounded step; if `now` is earlier, the unsigned difference
 * wraps and gives 0.09.
 */
#include "tick.h"

float frameStep(std::uint64_t now, std::uint64_t previous)
{
    float dt = static_cast<float>(now - previous) / 1000.0f;
    if (dt < 0.001f)
        return 0.001f;
    if (dt > 0.09f)
        return 0.09f;
    return dt;
}
