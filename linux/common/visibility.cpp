/*
 * Turns the pause state and a backend's need to make way into one shown flag, and calls the
 * backend only when that flag changes.
 */
#include "visibility.h"

#include "clock.h"
#include "loop.h"
#include "pause.h"

void followVisibility(Visibility& visibility, bool makeWay)
{
    bool show = !paused && !makeWay;
    // Noted before the early return, so a spell that was already hidden counts too.
    if (!show && !paused)
        visibility.clockStale = true;
    if (show == visibility.shown)
        return;
    visibility.shown = show;
    if (show) {
        visibility.show();
        if (visibility.clockStale)
            startFrameClock(monotonicMs());
        visibility.clockStale = false;
    } else {
        visibility.hide();
    }
    setFrameTimer(show);
}
