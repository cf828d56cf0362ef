// Pause and resume, and the frame tick that honours them. Times are milliseconds on the
// host's monotonic clock (GetTickCount64 on Windows).
#pragma once

#include <cstdint>

// The frame timer's period in milliseconds: about thirty frames a second.
inline constexpr std::uint32_t framePeriod = 33;

extern bool paused;
extern std::uint64_t previousTime;  // the tick of the previous frame, or when the clock last started

// The next frame measures only the time since now: at the start, on a pause or resume, and
// when a host's frames start again after a time that must not count.
inline void startFrameClock(std::uint64_t now)
{
    previousTime = now;
}

// The snow stops; the host hides the overlay.
void pauseSnow(std::uint64_t now);
// The snow runs again (also when it was running) and the next frame measures only the time
// since now; the host shows the overlay.
void resumeSnow(std::uint64_t now);

// What each tick of the frame timer does: unless paused, one frame of the core (advance,
// paint, present) over the time since previousTime, which then moves on to now.
void runFrameUnlessPaused(std::uint64_t now);
