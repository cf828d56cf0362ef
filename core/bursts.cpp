// Bursts of flakes: a puff where vehicles collide or a snowman falls, and a vehicle's load
// thrown off a ledge end. At the caps the rest of a burst is simply not made.
#include <algorithm>

#include "world.h"

void snowPuff(float x, float y, int count)
{
    for (int k = 0; k < count; ++k) {
        if (flakes.size() >= puffCap)
            return;
        float dx = uniform(-6, 6);
        float dy = uniform(-5, 5);
        float vx = uniform(-48, 48);
        float vy = uniform(55, 110);
        float size = uniform(1, 3);
        flakes.push_back({x + dx, y + dy, vx, vy, size});
    }
}

void spill(const Actor& vehicle, std::int32_t surface, int x)
{
    // Compared as a float first, so that no load can overflow the conversion.
    float half = vehicle.load * 0.5f;
    int n = half >= 25 ? 25 : std::max(static_cast<int>(half), 4);
    for (int k = 0; k < n; ++k) {
        if (flakes.size() >= spillCap)
            return;
        float dx = uniform(-4, 4);
        float dy = uniform(0, 6);
        float speed = uniform(17, 60);
        float vy = uniform(72, 150);
        float size = uniform(1, 3);
        flakes.push_back({static_cast<float>(x) + dx, static_cast<float>(surface) + dy,
                          speed * static_cast<float>(vehicle.direction), vy, size});
    }
}
