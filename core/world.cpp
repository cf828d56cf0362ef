/*
 * Holds the simulation's shared state and moves it forward one step at a time. Scanning and
 * settling wait on countdowns; the other phases run on each step.
 */
#include "world.h"

#include "hosting.h"

std::vector<Flake> flakes;
std::vector<Ledge> ledges;
// Seeded once, before the program's entry runs; never reseeded.
std::mt19937 randomEngine{std::random_device{}()};
std::int32_t intensity = 2;
bool wind = true;
float scanIn = 0;
float settleIn = 0;
float spawnCredit = 0;
float animationTime = 0;
float nextSanta = 32;
bool santaVisible = false;
float santaX = 0;
WindowSource windowSource = nullptr;

float uniform(float a, float b)
{
    // An engine output of 0x80000000 gives r = 0.5, so uniform(2, 4) gives 3.
    float r = static_cast<float>(randomEngine()) * 0x1p-32f;
    return (b - a) * r + a;
}

void advance(float dt)
{
    scanIn -= dt;
    if (scanIn <= 0) {
        scanWindows();
        // Set afresh rather than added to, so a long step scans once and its overshoot is dropped.
        scanIn = 0.35f;
    }
    settleIn -= dt;
    if (settleIn <= 0) {
        settleSnow();
        settleIn = 0.5f;
    }
    spawnFlakes(dt);
    moveFlakes(dt);
    removeFlakes();
    moveActors(dt);
    animationTime += dt;
    flySanta(dt);
}

void emptyWorld()
{
    flakes.clear();
    ledges.clear();
    scanIn = 0;
}

// Leaves windowSource as it is, so the next step scans through the same source.
void resetWorld()
{
    flakes.clear();
    ledges.clear();
    intensity = 2;
    wind = true;
    scanIn = 0;
    settleIn = 0;
    spawnCredit = 0;
    animationTime = 0;
    nextSanta = 32;
    santaVisible = false;
    santaX = 0;
}
