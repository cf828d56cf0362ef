// The ledges' snowploughs and shovellers, their snowmen, the oncoming ploughs and their
// crashes; and Santa's flight.
#include <algorithm>
#include <cmath>

#include "world.h"

namespace {

constexpr std::int32_t ploughSpeed = 88;
constexpr std::int32_t shovellerSpeed = 43;
constexpr std::int32_t oncomingSpeed = 85;

float clampToLedge(const Ledge& ledge, float x)
{
    auto left = static_cast<float>(ledge.left);
    if (x < left)
        return left;
    return std::min(x, static_cast<float>(ledge.right));
}

bool between(std::int32_t x, float p, float q)
{
    auto v = static_cast<float>(x);
    return std::min(p, q) <= v && v <= std::max(p, q);
}

bool atEnd(const Ledge& ledge, float x)
{
    return x == static_cast<float>(ledge.left) || x == static_cast<float>(ledge.right);
}

// Every column from the one under p to the one under q, both included.
void scoop(Ledge& ledge, float p, float q, float& load)
{
    auto left = static_cast<float>(ledge.left);
    auto a = static_cast<std::int32_t>(std::min(p, q) - left) / columnWidth;
    auto b = static_cast<std::int32_t>(std::max(p, q) - left) / columnWidth;
    auto columns = static_cast<std::int32_t>(ledge.snow.size());
    for (std::int32_t i = std::max(a, 0); i <= b && i < columns; ++i) {
        float& depth = ledge.snow[static_cast<std::size_t>(i)];
        load += depth;
        depth = 0;
    }
}

void knockDownSnowman(Ledge& ledge, Actor& vehicle)
{
    snowPuff(static_cast<float>(ledge.snowmanX), static_cast<float>(ledge.surface - 16), 17);
    ledge.snowmanX = 0;
    ledge.snowmanCooldown = 12;
    vehicle.load += 14;
}

// Where a vehicle driving at this speed gets to in dt, held to the ledge.
float drive(const Ledge& ledge, const Actor& vehicle, std::int32_t speed, float dt)
{
    return clampToLedge(ledge, vehicle.x + static_cast<float>(speed * vehicle.direction) * dt);
}

// The countdowns that run whatever the actor does.
void countDown(Ledge& ledge, float dt)
{
    ledge.snowmanCooldown -= dt;
    if (ledge.snowmanX != 0)
        ledge.snowmanAge = std::min(ledge.snowmanAge + dt, snowmanBuilding);
    ledge.oncomingIn -= dt;
}

// True while both vehicles stand after a collision; once the pause is over, the oncoming
// plough has crashed into the actor and will drive over it.
bool crashPaused(Ledge& ledge, float dt)
{
    if (ledge.crashTime <= 0)
        return false;
    float rest = ledge.crashTime - dt;
    ledge.crashTime = std::max(rest, 0.0f);
    if (rest > 0)
        return true;
    ledge.crashed = true;
    return false;
}

// A plough on the move on a long ledge may meet one coming from the end it is heading for.
void startOncoming(Ledge& ledge)
{
    if (!(!ledge.oncoming && ledge.oncomingIn <= 0 && !ledge.actor.shoveller &&
          ledge.right - ledge.left >= snowmanLedge))
        return;
    ledge.oncoming = true;
    ledge.crashTime = 0;
    ledge.crashed = false;
    ledge.oncomingPlough.direction = -ledge.actor.direction;
    ledge.oncomingPlough.x = static_cast<float>(ledge.actor.direction == 1 ? ledge.right : ledge.left);
    ledge.oncomingPlough.load = 0;
    ledge.oncomingIn = 65;
}

// The oncoming plough's step while the actor goes from x0 to x1. Returns false when the two
// collide: then neither moves nor scoops in this step. At a ledge end the plough throws off
// its load and leaves.
bool driveOncoming(Ledge& ledge, float x0, float x1, float dt)
{
    Actor& plough = ledge.oncomingPlough;
    float o0 = plough.x;
    float o1 = drive(ledge, plough, oncomingSpeed, dt);
    auto d = static_cast<float>(ledge.actor.direction);
    if (!ledge.crashed && (o0 - x0) * d >= 0 && (o1 - x1) * d <= 32) {
        ledge.crashTime = crashPause;
        ledge.crashX = (x0 + o0) * 0.5f;
        snowPuff(ledge.crashX, static_cast<float>(ledge.surface - 11), 15);
        return false;
    }
    plough.x = o1;
    if (ledge.snowmanX != 0 && between(ledge.snowmanX, o0, o1))
        knockDownSnowman(ledge, plough);
    scoop(ledge, o0, o1, plough.load);
    if (atEnd(ledge, o1)) {
        if (plough.load > 0.5f)
            spill(plough, ledge.surface, static_cast<std::int32_t>(o1) + 6 * plough.direction);
        ledge.oncoming = false;
    }
    return true;
}

// The actor drives from x0 to x1 and scoops up the snow under its path; a plough knocks
// down a snowman on the way, a shoveller passes it without harm.
void driveAndScoop(Ledge& ledge, float x0, float x1)
{
    Actor& actor = ledge.actor;
    actor.x = x1;
    if (!actor.shoveller && ledge.snowmanX != 0 && between(ledge.snowmanX, x0, x1))
        knockDownSnowman(ledge, actor);
    scoop(ledge, x0, x1, actor.load);
}

// A shoveller near the middle of a long ledge, carrying enough snow, builds a snowman just
// ahead of itself and waits while it grows.
void buildSnowman(Ledge& ledge)
{
    Actor& actor = ledge.actor;
    if (!(actor.shoveller && ledge.snowmanX == 0 && ledge.snowmanCooldown <= 0 && actor.load >= 8 &&
          ledge.right - ledge.left >= snowmanLedge &&
          std::fabs(actor.x - static_cast<float>((ledge.left + ledge.right) / 2)) <= 28))
        return;
    ledge.snowmanX =
        std::clamp(static_cast<std::int32_t>(actor.x) + 19 * actor.direction, ledge.left + 14, ledge.right - 14);
    ledge.snowmanAge = 0;
    actor.load -= 8;
    actor.wait = snowmanBuilding;
}

// At a ledge end the actor throws off its load; then, unless an oncoming plough is still on
// the ledge, it turns, waits and, except on a taskbar, changes kind.
void reachEnd(Ledge& ledge)
{
    Actor& actor = ledge.actor;
    if (actor.load > 0.5f)
        spill(actor, ledge.surface, static_cast<std::int32_t>(actor.x) + 6 * actor.direction);
    actor.load = 0;
    if (ledge.oncoming)
        return;
    actor.direction = -actor.direction;
    actor.wait = uniform(6, 13);
    if (!ledge.taskbar)
        actor.shoveller = !actor.shoveller;
}

void moveLedgeActors(Ledge& ledge, float dt)
{
    if (ledge.right - ledge.left < actorLedge)
        return;
    countDown(ledge, dt);
    if (crashPaused(ledge, dt))
        return;
    // While the actor waits, an oncoming plough on the ledge waits too.
    if (ledge.actor.wait > 0) {
        ledge.actor.wait -= dt;
        return;
    }
    startOncoming(ledge);
    float x0 = ledge.actor.x;
    float x1 = drive(ledge, ledge.actor, ledge.actor.shoveller ? shovellerSpeed : ploughSpeed, dt);
    if (ledge.oncoming && !driveOncoming(ledge, x0, x1, dt))
        return;
    driveAndScoop(ledge, x0, x1);
    buildSnowman(ledge);
    if (atEnd(ledge, x1))
        reachEnd(ledge);
}

}  // namespace

void moveActors(float dt)
{
    for (Ledge& ledge : ledges)
        moveLedgeActors(ledge, dt);
}

void startSanta()
{
    santaX = -155;
    santaVisible = true;
    nextSanta = 70;
}

void flySanta(float dt)
{
    nextSanta -= dt;
    if (nextSanta <= 0)
        startSanta();
    if (santaVisible) {
        santaX += 145 * dt;
        if (santaX > static_cast<float>(width + 150))
            santaVisible = false;
    }
}
