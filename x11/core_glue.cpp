/*
 * Hooks the desktop scan and the frame presenter into the core, then passes it screen sizes, frame
 * steps and taskbar marks.
 */
#include "core_glue.h"

#include "canvas.h"
#include "hosting.h"
#include "paint.h"
#include "presentation.h"
#include "window_source.h"

namespace {

// The whole canvas is compared each frame, whatever the core reports as changed.
void presentChanged(const Rect*, std::size_t)
{
    Rect whole{0, 0, width, height};
    presentFrame(&whole, 1);
}

}  // namespace

void connectCore()
{
    windowSource = scanDesktop;
    present = presentChanged;
}

bool newScreen(std::int32_t w, std::int32_t h)
{
    setScreenLayout(0, 0, w, h, makeCanvas);
    // Success is read from the canvas pointer: null means there is nothing to draw into.
    return pixels != nullptr;
}

void runFrame(std::uint64_t now, float dt)
{
    // Advancing first makes the painted frame include this dt.
    advance(dt);
    paint(now);
}

void markTaskbar(WindowInfo& window)
{
    window.taskbar = true;
}

bool isTaskbarRecord(const WindowInfo& window)
{
    return window.taskbar;
}
