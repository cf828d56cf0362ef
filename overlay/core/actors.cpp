// The ledges' snowploughs and shovellers, their snowmen, the oncoming ploughs and their
// crashes; and Santa's flight.
#include <algorithm>
#include <cmath>

#include "world.h"

namespace {

// The speeds are multiplied by dt to give pixels, so two ploughs meeting head-on close at 88 + 85
// = 173 per unit of dt.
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

// Takes p and q in either order, so one test serves both directions of travel; both ends count.
bool between(std::int32_t x, float p, float q)
{
    auto v = static_cast<float>(x);
    return std::min(p, q) <= v && v <= std::max(p, q);
}

// Exact float comparison works because clampToLedge returns these same converted edge values once
// a step reaches or passes an edge.
bool atEnd(const Ledge& ledge, float x)
{
    return x == static_cast<float>(ledge.left) || x == static_cast<float>(ledge.right);
}

// Every column from the one under p to the one under q, both included.
void scoop(Ledge& ledge, float p, float q, float& load)
{
    // Offsets from the left edge become column indices. A standing actor (p equals q) still clears
    // the column under it, and the bounds on i cover a right edge that falls just past the last
    // column.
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

void knockDownSnowman(Ledge& ledge, float& load)
{
    // The puff needs snowmanX, so it comes before the reset to 0, which means no snowman. The snow
    // goes to whichever plough hit it.
    snowPuff(static_cast<float>(ledge.snowmanX), static_cast<float>(ledge.surface - 16), 17);
    ledge.snowmanX = 0;
    ledge.snowmanCooldown = 12;
    load += 14;
}

}  // namespace

// Each ledge steps in a fixed order: timers, crash pause, wait, start of an oncoming plough, its
// move, then the actor's. A continue ends that ledge's step, but its timers have already run.
// Ledges narrower than actorLedge are skipped whole, timers included.
void moveActors(float dt)
{
    for (Ledge& L : ledges) {
        std::int32_t w = L.right - L.left;
        if (w < actorLedge)
            continue;

        L.snowmanCooldown -= dt;
        if (L.snowmanX != 0)
            L.snowmanAge = std::min(L.snowmanAge + dt, snowmanBuilding);
        L.oncomingIn -= dt;

        // Both ploughs stand still during the pause. The step that ends it sets crashed and moves
        // on, so the pair then pass through each other instead of crashing again.
        if (L.crashTime > 0) {
            float rest = L.crashTime - dt;
            L.crashTime = std::max(rest, 0.0f);
            if (rest > 0)
                continue;
            L.crashed = true;
        }

        // While the actor waits, an oncoming plough on the ledge waits too.
        if (L.actorWait > 0) {
            L.actorWait -= dt;
            continue;
        }

        // The oncoming plough enters at the end the actor is heading for. Its timer restarts here
        // and runs during the crossing, so 65 counts from start to start.
        if (!L.oncoming && L.oncomingIn <= 0 && !L.shoveller && w >= snowmanLedge) {
            L.oncoming = true;
            L.crashTime = 0;
            L.crashed = false;
            L.oncomingDirection = -L.actorDirection;
            L.oncomingX = static_cast<float>(L.actorDirection == 1 ? L.right : L.left);
            L.oncomingLoad = 0;
            L.oncomingIn = 65;
        }

        float x0 = L.actorX;
        std::int32_t speed = L.shoveller ? shovellerSpeed : ploughSpeed;
        float x1 = clampToLedge(L, x0 + static_cast<float>(speed * L.actorDirection) * dt);

        if (L.oncoming) {
            float o0 = L.oncomingX;
            float o1 = clampToLedge(L, o0 + static_cast<float>(oncomingSpeed * L.oncomingDirection) * dt);
            auto d = static_cast<float>(L.actorDirection);
            // The gap is measured along the actor's direction: not yet passed before the step, at
            // most 32 after it. With d = 1, x0 = 100, o0 = 135 and dt = 0.1, the new gap is 126.5
            // - 108.8 = 17.7, so they crash at 117.5. Neither move is stored.
            if (!L.crashed && (o0 - x0) * d >= 0 && (o1 - x1) * d <= 32) {
                L.crashTime = crashPause;
                L.crashX = (x0 + o0) * 0.5f;
                snowPuff(L.crashX, static_cast<float>(L.surface - 11), 15);
                continue;
            }
            L.oncomingX = o1;
            if (L.snowmanX != 0 && between(L.snowmanX, o0, o1))
                knockDownSnowman(L, L.oncomingLoad);
            scoop(L, o0, o1, L.oncomingLoad);
            if (atEnd(L, o1)) {
                if (L.oncomingLoad > 0.5f) {
                    // A temporary ledge carries the oncoming load to spill, keeping it apart from
                    // the actor's own load.
                    Ledge load;
                    load.surface = L.surface;
                    load.actorDirection = L.oncomingDirection;
                    load.actorLoad = L.oncomingLoad;
                    spill(load, static_cast<std::int32_t>(o1) + 6 * L.oncomingDirection);
                }
                L.oncoming = false;
            }
        }

        L.actorX = x1;
        // A shoveller passes a snowman without harm.
        if (!L.shoveller && L.snowmanX != 0 && between(L.snowmanX, x0, x1))
            knockDownSnowman(L, L.actorLoad);
        scoop(L, x0, x1, L.actorLoad);

        // A snowman costs 8 of the load, which the test guarantees is there. The wait equals the
        // building time, so the shoveller stands by until it is done.
        if (L.shoveller && L.snowmanX == 0 && L.snowmanCooldown <= 0 && L.actorLoad >= 8 && w >= snowmanLedge &&
            std::fabs(x1 - static_cast<float>((L.left + L.right) / 2)) <= 28) {
            L.snowmanX = std::clamp(static_cast<std::int32_t>(x1) + 19 * L.actorDirection, L.left + 14, L.right - 14);
            L.snowmanAge = 0;
            L.actorLoad -= 8;
            L.actorWait = snowmanBuilding;
        }

        if (atEnd(L, x1)) {
            if (L.actorLoad > 0.5f)
                spill(L, static_cast<std::int32_t>(x1) + 6 * L.actorDirection);
            // Emptied even when the turn is put off, so an actor held at the end does not spill
            // the same load twice.
            L.actorLoad = 0;
            // It turns only in the first step after the oncoming plough has left.
            if (L.oncoming)
                continue;
            L.actorDirection = -L.actorDirection;
            L.actorWait = draw(6, 13);
            if (!L.taskbar)
                L.shoveller = !L.shoveller;
        }
    }
}

void startSanta()
{
    santaX = -155;
    santaVisible = true;
    nextSanta = 70;
}

void flySanta(float dt)
{
    // The countdown runs during a flight too, so 70 is the time between starts.
    nextSanta -= dt;
    if (nextSanta <= 0)
        startSanta();
    if (santaVisible) {
        santaX += 145 * dt;
        if (santaX > static_cast<float>(width + 150))
            santaVisible = false;
    }
}
