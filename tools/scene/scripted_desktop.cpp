/*
 * Keeps one global list of window records, which callers edit directly and a window source copies
 * out whole.
 */
#include "scripted_desktop.h"

std::vector<WindowInfo> scriptedDesktop;

void serveScriptedDesktop(std::vector<WindowInfo>& windows)
{
    windows = scriptedDesktop;
}

WindowInfo makeWindow(WindowId id, Rect rect, bool taskbar)
{
    WindowInfo window;
    window.id = id;
    window.rect = rect;
    window.taskbar = taskbar;
    window.monitorTop = originY;
    return window;
}
