// The canvas in a sealed memfd the shell maps once, and its presentation: each frame sends
// the areas it drew and cleared (joined as changes.h joins them, or the whole canvas when
// that is cheaper) in one Frame call, and the next frame waits for its answer, so the shell
// never reads memory being drawn.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include <systemd/sd-bus.h>

#include "rect.h"

// The measurement switch: the whole canvas every frame, nothing compared.
extern bool presentWholeCanvas;

// A CanvasMemory: w x h words in a new memfd (the old one goes); null when none could be made.
std::uint32_t* makeShellCanvas(std::int32_t w, std::int32_t h);
void dropShellCanvas();

// The shell at `destination` (its unique name) gets the canvas (SetCanvas); the next frame
// sends all of it. False, with the reason, when there is none or the shell refused it.
bool passShellCanvas(sd_bus* bus, const char* destination, std::string& error);
// The shell went: nothing waits for its answer, and nothing more is sent until a canvas is
// passed again.
void forgetShell();

// A Present: sends the areas; nothing when there are none.
void presentShellFrame(const Rect* areas, std::size_t count);
// Sends a cleared canvas, so that the shell shows no snow (the next frame sends it all).
// False while the last frame's answer is still out: ask again once it came.
bool clearShellCanvas();
// A Frame call's answer is still out: the canvas must not change.
bool shellFramePending();
// Called whenever a Frame call is answered.
extern void (*shellFrameAnswered)();
