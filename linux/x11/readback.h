// The tests' read-back check (--selftest-readback N, not listed in the usage): the overlay
// window's pixels as the server holds them, against the canvas.
#pragma once

#include <cstddef>
#include <cstdint>

struct ReadbackCounts {
    std::size_t differing = 0;  // words where the window and the canvas differ
    std::size_t drawn = 0;      // canvas words that are not transparent
};

// The frames to run before the read-back; 0 for none.
extern long readbackAfter;

// Counts the frame about to run; true instead once readbackAfter frames have run.
bool readbackDue();

// `window` holds words * 4 bytes, each word in this machine's byte order (the canvas's).
ReadbackCounts compareReadback(const std::uint8_t* window, const std::uint32_t* canvas, std::size_t words);

// Reads the window back (only while no put is pending), prints "readback frames=F
// differing=D drawn=N" and returns the program's exit code: 0 when the two agree, 3 when
// they do not or the window cannot be read.
int readBack();
