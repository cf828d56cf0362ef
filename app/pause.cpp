/*
 * Holds the pause flag and the time from which the next frame is measured.
 */
#include "pause.h"

#include "hosting.h"

bool paused = false;
std::uint64_t previousTime = 0;

void pauseSnow(std::uint64_t now)
{
    paused = true;
    startFrameClock(now);
}

void resumeSnow(std::uint64_t now)
{
    paused = false;
    startFrameClock(now);
}

void runFrameUnlessPaused(std::uint64_t now)
{
    // previousTime stays behind here; resumeSnow moves it on, or the next frame would span the
    // whole pause.
    if (paused)
        return;
    runFrame(now, previousTime);
    previousTime = now;
}
