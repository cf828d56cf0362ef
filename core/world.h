// The snow world: its records, its globals and the simulation step.
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

#include "screen.h"
#include "window_info.h"

// The numbers the rules share, each written once.
inline constexpr std::int32_t columnWidth = 7;     // pixels of a ledge per column of snow
inline constexpr std::int32_t actorLedge = 68;     // the shortest ledge with an actor
inline constexpr std::int32_t snowmanLedge = 110;  // the shortest with a snowman or an oncoming plough
inline constexpr float crashPause = 3.6f;          // seconds both vehicles stand after a collision
inline constexpr float snowmanBuilding = 2.4f;     // seconds a snowman grows while its shoveller waits
inline constexpr float deepestSnow = 15.0f;        // a column of snow grows no deeper
// The producers stop at these many flakes: spawning and a vanished ledge's snow, puffs, and
// spills, whose cap is the most flakes there can be.
inline constexpr std::size_t spawnCap = 850;
inline constexpr std::size_t puffCap = 950;
inline constexpr std::size_t spillCap = 1000;

// The columns of snow on a ledge this long; the last may be narrower.
constexpr std::int64_t columnsFor(std::int64_t length)
{
    return (length + columnWidth - 1) / columnWidth;
}

struct Flake {
    float x;
    float y;
    float vx;  // the flake's own drift; the wind is added while it moves
    float vy;
    float size;
};

// A snowplough or a person with a shovel on a ledge: the ledge's own actor, or the plough
// that comes the other way.
struct Actor {
    float x = 0;
    float wait = 10;  // seconds it still stands still before it moves
    float load = 0;   // the snow it carries, a sum of column depths
    std::int32_t direction = +1;  // +1: to the right
    bool shoveller = false;       // slow, and builds snowmen; otherwise a plough
};

// A stretch of a window's top edge (or a taskbar's) on which snow settles, with its actors.
// The defaults are those of a ledge made without a window, as the scan's candidates start.
struct Ledge {
    WindowId window = 0;
    Rect rect;
    std::int32_t left = 0;
    std::int32_t right = 0;  // exclusive
    std::int32_t surface = 0;
    bool taskbar = false;
    std::vector<float> snow;  // depth per column (columnWidth pixels), 0..15
    Actor actor;
    float snowmanCooldown = 0;
    float snowmanAge = 0;
    float oncomingIn = 25;
    Actor oncomingPlough{0, 0, 0, -1, false};  // on the ledge while `oncoming`
    float crashX = 0;
    std::int32_t snowmanX = 0;  // 0: no snowman
    bool oncoming = false;
    float crashTime = 0;
    bool crashed = false;
};

extern std::vector<Flake> flakes;
extern std::vector<Ledge> ledges;
extern std::mt19937 randomEngine;
extern std::int32_t intensity;
extern bool wind;
extern float scanIn;
extern float settleIn;
extern float spawnCredit;
extern float animationTime;
extern float nextSanta;
extern bool santaVisible;
extern float santaX;

// A uniform float in [a, b) from one engine output, in single precision.
float uniform(float a, float b);

// One simulation step of dt seconds.
void advance(float dt);

// The phases of a step, in the order advance runs them.
void scanWindows();                // ledges.cpp
void settleSnow();                 // flakes.cpp, direct accumulation
void spawnFlakes(float dt);        // flakes.cpp
void moveFlakes(float dt);         // flakes.cpp, motion and landing
void removeFlakes();               // flakes.cpp
void moveActors(float dt);         // actors.cpp
void flySanta(float dt);           // actors.cpp

// Santa sets off from the left, now and every 70 seconds from now (actors.cpp).
void startSanta();

// Bursts of flakes (bursts.cpp): a puff around (x, y), and a vehicle's load thrown off a
// ledge end at x, on the snow line `surface`, the way the vehicle drives.
void snowPuff(float x, float y, int count);
void spill(const Actor& vehicle, std::int32_t surface, int x);

// Empties both lists, discarding the ledges' snow rather than spilling it, and lets the next
// step scan at once: after a new screen layout, positions meant the old geometry.
void emptyWorld();

// Puts the world back to its start-up state (both lists empty, globals at their initial
// values); the engine is left as it is. For hosts that run several scenes in one process.
void resetWorld();
