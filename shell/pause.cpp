/*
 * Gates the frame loop with a pause flag and the previous frame's time.
 */
#include "pause.h"

#include "hosting.h"

bool paused = false;
std::uint64_t previousTime = 0;

void pauseSnow(std::uint64_t now)
{
    paused = true;
    previousTime = now;
}

void resumeSnow(std::uint64_t now)
{
    paused = false;
    // Keeps the time spent paused out of the next frame's step.
    previousTime = now;
}

void frameTick(std::uint64_t now)
{
    if (paused)
        return;
    runFrame(now, previousTime);
    previousTime = now;
}
