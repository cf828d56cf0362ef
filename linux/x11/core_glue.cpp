/*
 * Hooks the X11 window source and presentation into the core, swaps canvases on a new screen size,
 * and stores the taskbar answer in WindowInfo.
 */
#include "core_glue.h"

#include "canvas.h"
#include "hosting.h"
#include "presentation.h"
#include "window_source.h"

void connectCore()
{
    windowSource = scanDesktop;
    present = presentFrame;
}

bool newScreen(std::int32_t w, std::int32_t h)
{
    dropCanvas();
    setScreenLayout(0, 0, w, h, makeCanvas);
    return pixels != nullptr;
}

void markTaskbar(WindowInfo& window)
{
    window.taskbar = true;
}

bool isTaskbarRecord(const WindowInfo& window)
{
    return window.taskbar;
}
