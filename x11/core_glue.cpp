#include "core_glue.h"

#include "canvas.h"
#include "paint.h"
#include "presentation.h"
#include "window_source.h"

namespace {

// Today's core tells nothing of what a frame touched: the whole canvas is compared.
void presentChanged()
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
    pixels = nullptr;
    if (!setScreen(0, 0, w, h))
        return false;
    pixels = makeCanvas(w, h);
    forgetScreenWorld();
    return pixels != nullptr;
}

void runFrame(std::uint64_t now, float dt)
{
    advance(dt);
    paint(now);
}

// The core knows the taskbars by their Windows class names.
void markTaskbar(WindowInfo& window)
{
    window.className = "Shell_TrayWnd";
}

bool isTaskbarRecord(const WindowInfo& window)
{
    return window.className == "Shell_TrayWnd";
}
