// Snow sprinkled onto the ledges, new flakes at the top, motion with the wind, landing on
// the snow lines, and removal of the flakes that landed or fell out.
#include <algorithm>
#include <utility>
#include <vector>

#include "world.h"

namespace {

void addSnow(Ledge& ledge, std::int32_t x, float depth)
{
    float& column = ledge.snow[static_cast<std::size_t>((x - ledge.left) / columnWidth)];
    column = std::min(deepestSnow, column + depth);
}

// The ledges ordered by snow line (then by list position), rebuilt every step, so a flake
// looks only at the few ledges whose line it crossed instead of at all of them. The list
// keeps its storage from step to step.
std::vector<std::pair<std::int32_t, std::size_t>> bySurface;

void sortBySurface()
{
    bySurface.clear();
    for (std::size_t i = 0; i < ledges.size(); ++i)
        bySurface.emplace_back(ledges[i].surface, i);
    std::sort(bySurface.begin(), bySurface.end());
}

// The first ledge in list order whose snow line the flake crossed, moving from y0 down to
// y, at a point within its ends; null when there is none.
Ledge* landingLedge(float x, float y0, float y)
{
    auto first = std::partition_point(bySurface.begin(), bySurface.end(), [y0](const auto& entry) {
        return static_cast<float>(entry.first) <= y0;
    });
    Ledge* found = nullptr;
    std::size_t foundIndex = 0;
    for (auto it = first; it != bySurface.end() && static_cast<float>(it->first) <= y; ++it) {
        Ledge& ledge = ledges[it->second];
        if (static_cast<float>(ledge.left) <= x && x < static_cast<float>(ledge.right) &&
            (!found || it->second < foundIndex)) {
            found = &ledge;
            foundIndex = it->second;
        }
    }
    return found;
}

}  // namespace

void settleSnow()
{
    for (Ledge& ledge : ledges) {
        std::int32_t n = (ledge.right - ledge.left) / 46;
        std::int32_t picks = n >= 3 ? n : 2;
        for (std::int32_t k = 0; k < picks; ++k) {
            float u = uniform(0, 1);
            auto x = static_cast<std::int32_t>(
                (static_cast<float>(ledge.right) - static_cast<float>(ledge.left)) * u +
                static_cast<float>(ledge.left));
            if (ledge.left <= x && x < ledge.right)
                addSnow(ledge, x, 0.44f * static_cast<float>(intensity));
        }
    }
}

void spawnFlakes(float dt)
{
    float f = std::clamp(static_cast<float>(width) / 1400.0f, 0.65f, 2.3f);
    spawnCredit += f * static_cast<float>(18 * intensity + 12) * dt;
    while (spawnCredit >= 1) {
        spawnCredit -= 1;
        // At the cap the credit is spent all the same, so no backlog builds up.
        if (flakes.size() >= spawnCap)
            continue;
        Flake flake;
        flake.x = uniform(0, static_cast<float>(width));
        flake.vx = uniform(-23, 27);
        flake.vy = uniform(45, 119);
        flake.size = uniform(1, 3);
        flake.y = -5;
        flakes.push_back(flake);
    }
}

void moveFlakes(float dt)
{
    float push = wind ? 14.0f : 0.0f;
    sortBySurface();
    auto rightWrap = static_cast<float>(width + 6);
    auto landed = static_cast<float>(height + 9);
    for (Flake& flake : flakes) {
        float y0 = flake.y;
        flake.x += (flake.vx + push) * dt;
        flake.y += flake.vy * dt;
        if (flake.x > rightWrap)
            flake.x = -5;
        else if (flake.x < -6)
            flake.x = static_cast<float>(width + 5);

        // Only the flake's own drift decides: one carried right at 12 px/s or more never lands.
        if (!(flake.vx < 12))
            continue;
        if (Ledge* ledge = landingLedge(flake.x, y0, flake.y)) {
            auto c = static_cast<std::int32_t>(flake.x);
            if (ledge->left <= c && c < ledge->right)
                addSnow(*ledge, c, 0.5f);
            flake.y = landed;
        }
    }
}

void removeFlakes()
{
    auto bottom = static_cast<float>(height + 8);
    flakes.erase(std::remove_if(flakes.begin(), flakes.end(), [bottom](const Flake& f) { return f.y > bottom; }),
                 flakes.end());
}
