/*
 * Connects a host to the core: a layout with area installs a canvas and empties the world, then
 * each tick advances and paints it.
 */
#include "hosting.h"

#include <vector>

#include "canvas.h"
#include "paint.h"
#include "screen.h"
#include "tick.h"
#include "world.h"

Present present = nullptr;

bool setScreenLayout(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, CanvasMemory memory)
{
    // Nulled before the size check, so after a layout without area paint() returns early instead
    // of drawing into the old memory.
    pixels = nullptr;
    shownAreas.clear();
    forgetFrame();  // whatever the new canvas holds, the first frame clears and presents it all
    originX = x;
    originY = y;
    width = w;
    height = h;
    if (w <= 0 || h <= 0)
        return false;
    pixels = memory(w, h);
    emptyWorld();
    return true;
}

void showCanvasAreas(const std::vector<Rect>& areas)
{
    shownAreas = areas;
}

const std::vector<Rect>& shownCanvasAreas()
{
    return shownAreas;
}

std::uint32_t* plainCanvas(std::int32_t w, std::int32_t h)
{
    static std::vector<std::uint32_t> memory;
    // One buffer serves every call: a later canvas overwrites the earlier one and may move it.
    memory.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
    return memory.data();
}

void runFrame(std::uint64_t now, std::uint64_t previous)
{
    advance(frameStep(now, previous));
    paint(now);
}
