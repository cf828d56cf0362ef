// Santa in his sleigh with three reindeer, near the bottom of the canvas. The bob and the
// trot run on simulated time, so a paused world holds them still.
#include <cmath>

#include "canvas.h"
#include "paint.h"
#include "palette.h"

namespace {

// Each reindeer lags the one behind it by one radian, so the three do not trot in step.
void drawReindeer(std::int32_t i, std::int32_t sx, std::int32_t base)
{
    std::int32_t rx = sx + 38 + 37 * i;
    auto phase = static_cast<float>(i);
    auto rb = static_cast<std::int32_t>(std::sin(animationTime * 11.0f - phase) * 3.0f);
    auto sw = static_cast<std::int32_t>(std::sin(animationTime * 17.0f - phase) * 5.0f);
    std::int32_t y = base + rb;
    fillEllipse(rx, y - 5, 11, 5, brown);
    fillEllipse(rx + 10, y - 12, 6, 5, brown);
    fillEllipse(rx + 16, y - 10, 2, 2, i == 2 ? red : gold);  // only the lead has a red nose
    fillRect(rx + 7, y - 23, 2, 9, gold);
    fillRect(rx + 4, y - 22, 5, 2, gold);
    // Two slanted strokes that scissor as sw swings.
    for (std::int32_t j = 0; j < 7; ++j) {
        std::int32_t n = (j * sw) / 6;
        fillRect(rx - 5 + n, y - 2 + j, 2, 2, brown);
        fillRect(rx + 4 - n, y - 2 + j, 2, 2, brown);
    }
}

}  // namespace

void drawSleigh()
{
    auto sx = static_cast<std::int32_t>(santaX);
    auto bob = static_cast<std::int32_t>(std::sin(animationTime * 3.0f) * 4.0f);
    std::int32_t b = height - 44 + bob;
    fillRect(sx - 28, b + 9, 45, 3, gold);    // runner
    fillRect(sx + 8, b - 5, 112, 1, gold);    // traces, into the lead reindeer
    fillEllipse(sx - 24, b - 6, 10, 11, purple);  // sack
    fillEllipse(sx - 11, b - 12, 8, 11, red);     // coat
    fillEllipse(sx - 8, b - 20, 6, 5, skin);      // face
    fillEllipse(sx - 7, b - 16, 6, 4, white);     // beard
    fillRect(sx - 16, b - 29, 12, 6, red);        // hat
    fillEllipse(sx - 17, b - 28, 2, 2, white);    // pompom
    fillEllipse(sx - 7, b, 25, 8, red);           // sleigh body, over the sack and coat
    fillEllipse(sx + 14, b - 4, 5, 4, gold);      // lamp
    for (std::int32_t i = 0; i < 3; ++i)
        drawReindeer(i, sx, b);
}
