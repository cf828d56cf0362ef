#include "commands.h"

#include <algorithm>

#include "world.h"

void setLevel(std::int32_t level)
{
    intensity = level;
}

void toggleWind()
{
    wind = !wind;
}

// Every ledge long enough sends its plough off at once, and an oncoming plough may start
// from the end it is heading for, so the two collide.
void sendSnowploughs()
{
    for (Ledge& ledge : ledges) {
        if (ledge.right - ledge.left < snowmanLedge || ledge.oncoming)
            continue;
        ledge.actor.shoveller = false;
        ledge.actor.wait = 0;
        ledge.oncomingIn = 0;
    }
}

void sendSanta()
{
    startSanta();
}

// The ledges and their actors' places stay; the snow, the loads, snowmen, oncoming ploughs
// and crashes go.
void clearSnow()
{
    flakes.clear();
    for (Ledge& ledge : ledges) {
        std::fill(ledge.snow.begin(), ledge.snow.end(), 0.0f);
        ledge.actor.load = 0;
        ledge.oncomingPlough.load = 0;
        ledge.snowmanX = 0;
        ledge.oncoming = false;
        ledge.crashTime = 0;
        ledge.crashed = false;
    }
}
