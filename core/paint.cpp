// One frame of the world: every ledge with what stands on it, then the falling flakes, then
// Santa, drawn back to front over a cleared canvas. Only reads the world.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "canvas.h"
#include "hosting.h"
#include "paint.h"
#include "palette.h"

namespace {

float clamp01(float v)
{
    if (v < 0)
        return 0;
    if (v > 1)
        return 1;
    return v;
}

// Rows of bank a column of this depth shows: trunc(depth + 0.3), never below 0.
std::int32_t bankRows(float depth)
{
    float rows = depth + 0.3f;
    if (!(rows >= 1))
        return 0;
    return rows >= 2147483520.0f ? 2147483647 : static_cast<std::int32_t>(rows);
}

// The bank grows up from the snow line, which is its bottom row; the last column is cut
// off at the ledge's end. It is filled row by row, each run of neighbouring columns that
// reach the row as one span: the same pixels as one rectangle per column, in far fewer
// and longer stores.
void drawSnow(const Ledge& ledge)
{
    std::int64_t length = std::int64_t{ledge.right} - ledge.left;
    if (length <= 0)
        return;
    std::size_t columns = std::min(ledge.snow.size(), static_cast<std::size_t>(columnsFor(length)));
    constexpr std::size_t chunk = 256;
    std::int32_t depth[chunk];
    for (std::size_t first = 0; first < columns; first += chunk) {
        std::size_t count = std::min(chunk, columns - first);
        std::int32_t deepest = 0;
        for (std::size_t i = 0; i < count; ++i) {
            depth[i] = bankRows(ledge.snow[first + i]);
            deepest = std::max(deepest, depth[i]);
        }
        // Row k of the bank (k = 1 at the snow line) lies at surface + 1 - k; only rows on
        // the canvas are visited.
        std::int64_t s = ledge.surface;
        std::int64_t lowest = std::max<std::int64_t>(1, s + 2 - height);
        std::int64_t highest = std::min<std::int64_t>(deepest, s + 1);
        for (std::int64_t k = lowest; k <= highest; ++k) {
            auto y = static_cast<std::int32_t>(s + 1 - k);
            for (std::size_t i = 0; i < count;) {
                if (depth[i] < k) {
                    ++i;
                    continue;
                }
                std::size_t j = i + 1;
                while (j < count && depth[j] >= k)
                    ++j;
                std::int64_t x0 = ledge.left + columnWidth * static_cast<std::int64_t>(first + i);
                std::int64_t x1 =
                    std::min<std::int64_t>(ledge.left + columnWidth * static_cast<std::int64_t>(first + j), ledge.right);
                fillRect(static_cast<std::int32_t>(x0), y, static_cast<std::int32_t>(x1 - x0), 1, settledSnow);
                i = j;
            }
        }
    }
}

void drawSnowman(const Ledge& ledge)
{
    std::int32_t m = ledge.snowmanX;
    std::int32_t s = ledge.surface;
    float age = ledge.snowmanAge;
    float grown = age * 7.0f;
    std::int32_t r = 3 + (grown >= 7.0f ? 7 : grown > 0 ? static_cast<std::int32_t>(grown) : 0);
    fillEllipse(m, s - r, r + 2, r, snowmanBody);
    if (age >= 1.2f && age < 2.1f) {
        // The head rolls up from the lower left onto the body.
        auto t = static_cast<std::int32_t>(((2.1f - age) / 0.9f) * 12.0f);
        fillEllipse(m - t, s - 21 + t, 7, 7, white);
    } else if (age >= 2.1f) {
        fillEllipse(m, s - 21, 7, 7, white);
        fillRect(m - 6, s - 16, 13, 3, pink);
        fillRect(m + 4, s - 14, 3, 6, pink);
        fillRect(m - 3, s - 23, 2, 2, navy);
        fillRect(m + 2, s - 23, 2, 2, navy);
        fillRect(m, s - 20, 5, 2, nose);
    }
}

// After the crash pause the oncoming plough drives over the ledge's actor: fully raised
// while the two are at most 32 pixels apart, not at all from 60 on.
void drawOncoming(const Ledge& ledge, std::uint64_t now)
{
    std::int32_t lift = 0;
    if (ledge.crashed) {
        float v = (60.0f - std::fabs(ledge.oncomingPlough.x - ledge.actor.x)) / 28.0f;
        lift = static_cast<std::int32_t>(clamp01(v) * 25.0f);
    }
    drawActor(ledge.oncomingPlough, ledge.surface - lift, now, Shovel::still);
}

// Two people walk in from 64 pixels either side of the crash point, work 16 pixels from
// it, then turn and walk back out; sparkles burst at once and blink while they work.
void drawCrash(const Ledge& ledge, std::uint64_t now)
{
    float e = crashPause - ledge.crashTime;
    if (e >= 0.4f) {
        float in = clamp01((e - 0.4f) / 0.8f);
        float out = clamp01((e - 2.75f) / 0.85f);
        float o = out * 48.0f + (in * -48.0f + 64.0f);
        bool working = out == 0 && in == 1;
        Actor figure;
        figure.shoveller = true;
        figure.wait = working ? 1.0f : 0.0f;
        figure.x = ledge.crashX - o;
        figure.direction = out == 0 ? +1 : -1;
        drawActor(figure, ledge.surface, now, Shovel::crash);
        figure.x = o + ledge.crashX;
        figure.direction = out == 0 ? -1 : +1;
        drawActor(figure, ledge.surface, now, Shovel::crash);
    }
    if (e < 0.55f || (e >= 1.2f && e < 2.75f && (now / 110) % 2 == 0)) {
        auto c = static_cast<std::int32_t>(std::fmod(e, 0.35f) * 32.0f);
        auto x = static_cast<std::int32_t>(ledge.crashX);
        for (std::int32_t k = -2; k <= 2; ++k)
            fillEllipse(x + (k * (c + 6)) / 2, ledge.surface + 3 * std::abs(k) - c - 28, 2, 2, sparkle);
    }
}

void drawLedge(const Ledge& ledge, std::uint64_t now)
{
    drawSnow(ledge);
    if (ledge.snowmanX != 0)
        drawSnowman(ledge);
    if (std::int64_t{ledge.right} - ledge.left >= actorLedge) {
        // Its shovel swings while the snowman grows.
        bool building = ledge.snowmanX != 0 && ledge.snowmanAge < snowmanBuilding;
        drawActor(ledge.actor, ledge.surface, now, building ? Shovel::building : Shovel::still);
    }
    if (!ledge.oncoming)
        return;
    drawOncoming(ledge, now);
    if (ledge.crashTime > 0)
        drawCrash(ledge, now);
}

// Flakes smaller than 2 all show as the same 5-pixel plus.
void drawFlake(const Flake& flake)
{
    auto r = static_cast<std::int32_t>(flake.size);
    if (r < 2)
        r = 1;
    fillEllipse(static_cast<std::int32_t>(flake.x), static_cast<std::int32_t>(flake.y), r, r, flakeColour);
}

}  // namespace

void paint(std::uint64_t now)
{
    if (!pixels)
        return;
    beginFrame();
    for (const Ledge& ledge : ledges)
        drawLedge(ledge, now);
    for (const Flake& flake : flakes)
        drawFlake(flake);
    if (santaVisible)
        drawSleigh();
    if (present) {
        Changes changes = frameChanges();
        present(changes.rects, changes.count);
    }
}
