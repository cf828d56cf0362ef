// The picture is described in a unit square and sampled 4 x 4 times per pixel, so every
// size comes out smooth from the same shapes.
#include "artwork.h"

#include <algorithm>
#include <cmath>

namespace {

// Channels run from 0 to 1 and stay floats while samples are averaged; byte() scales them last.
struct Colour {
    float r, g, b;
};

constexpr Colour teal{0.11f, 0.64f, 0.62f};
constexpr Colour darkTeal{0.07f, 0.46f, 0.45f};
constexpr Colour orange{0.96f, 0.50f, 0.11f};
constexpr Colour amber{1.00f, 0.73f, 0.05f};
constexpr Colour glass{0.76f, 0.91f, 0.95f};
constexpr Colour snow{0.93f, 0.96f, 1.00f};
constexpr Colour tyre{0.13f, 0.15f, 0.18f};
constexpr Colour hub{0.62f, 0.66f, 0.71f};

bool inRoundedRect(float x, float y, float left, float top, float right, float bottom, float radius)
{
    // How far the point lies outside the rectangle shrunk by radius on each side, 0 within it.
    // Both are positive only near a corner, so only corners are rounded. For the icon's outline
    // (0.02 to 0.98, radius 0.2) the point (0.05, 0.05) gives 0.17 twice, and 0.0578 > 0.04 puts
    // it outside.
    float dx = std::max({left + radius - x, 0.0f, x - (right - radius)});
    float dy = std::max({top + radius - y, 0.0f, y - (bottom - radius)});
    return x >= left && x <= right && y >= top && y <= bottom && dx * dx + dy * dy <= radius * radius;
}

bool inCircle(float x, float y, float cx, float cy, float r)
{
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
}

// Inside a convex polygon given clockwise (y down).
bool inConvex(float x, float y, const float (*points)[2], int count)
{
    for (int i = 0; i < count; ++i) {
        const float* a = points[i];
        const float* b = points[(i + 1) % count];
        // The cross product is negative when the point is on the outer side of the edge from a to
        // b, so the corner order matters; a point on the edge counts as inside. The modulo joins
        // the last corner to the first.
        if ((b[0] - a[0]) * (y - a[1]) - (b[1] - a[1]) * (x - a[0]) < 0)
            return false;
    }
    return true;
}

// A six-armed snowflake: three bars through the centre, and a dot in the middle.
bool inSnowflake(float x, float y, float cx, float cy, float r)
{
    float dx = x - cx, dy = y - cy;
    // The bars below are endless strips; this circle cuts them to length.
    if (dx * dx + dy * dy > r * r)
        return false;
    float half = r * 0.16f;
    for (int arm = 0; arm < 3; ++arm) {
        // Angles of 90, 150 and 210 degrees: each bar makes two opposite arms, and the first
        // stands upright.
        float angle = 3.14159265f / 3.0f * static_cast<float>(arm) + 3.14159265f / 2.0f;
        // Signed distance from the bar's centre line. For the upright bar it is just -dx.
        float across = -dx * std::sin(angle) + dy * std::cos(angle);
        if (std::fabs(across) <= half)
            return true;
    }
    return dx * dx + dy * dy <= (r * 0.3f) * (r * 0.3f);
}

// The colour at one point of the unit square; false where the icon is transparent.
bool sample(float x, float y, Colour& colour)
{
    if (!inRoundedRect(x, y, 0.02f, 0.02f, 0.98f, 0.98f, 0.2f))
        return false;
    // y grows downwards, so the background is lightest at the top: blue falls from 0.39 to 0.27.
    // From here on each shape overwrites the colour of those before it, so the order of the tests
    // is the stacking order.
    colour = {0.07f + 0.04f * (1.0f - y), 0.13f + 0.07f * (1.0f - y), 0.27f + 0.12f * (1.0f - y)};

    static const float flakes[][3] = {
        {0.20f, 0.19f, 0.085f}, {0.47f, 0.12f, 0.06f}, {0.82f, 0.17f, 0.075f},
        {0.12f, 0.42f, 0.05f},  {0.89f, 0.42f, 0.055f},
    };
    for (const auto& flake : flakes)
        if (inSnowflake(x, y, flake[0], flake[1], flake[2]))
            colour = snow;

    // Both circles are centred below the edge of the snow and rise to y = 0.75, which makes two
    // mounds on a flat ground.
    if (y >= 0.80f || inCircle(x, y, 0.25f, 0.95f, 0.2f) || inCircle(x, y, 0.8f, 0.97f, 0.22f))
        colour = snow;

    // Corners run clockwise as inConvex needs; in reverse order the inside would be rejected.
    static const float blade[][2] = {{0.07f, 0.46f}, {0.27f, 0.52f}, {0.27f, 0.78f}, {0.05f, 0.78f}};
    // Drawn before the blade and the body, which cover its ends, so it shows only from x = 0.27 to
    // 0.30.
    if (inRoundedRect(x, y, 0.24f, 0.58f, 0.34f, 0.65f, 0.0f))
        colour = tyre;
    if (inConvex(x, y, blade, 4))
        colour = orange;
    if (inRoundedRect(x, y, 0.30f, 0.50f, 0.88f, 0.73f, 0.04f))
        colour = teal;
    if (inRoundedRect(x, y, 0.50f, 0.29f, 0.80f, 0.53f, 0.04f))
        colour = teal;
    // Comes after both teal boxes to cover the band where they overlap.
    if (inRoundedRect(x, y, 0.30f, 0.50f, 0.88f, 0.55f, 0.0f))
        colour = darkTeal;
    if (inRoundedRect(x, y, 0.55f, 0.34f, 0.75f, 0.47f, 0.02f))
        colour = glass;
    if (inRoundedRect(x, y, 0.60f, 0.22f, 0.70f, 0.30f, 0.025f))
        colour = amber;

    // The hub must follow its tyre, or the larger circle would hide it.
    for (float cx : {0.43f, 0.75f}) {
        if (inCircle(x, y, cx, 0.75f, 0.09f))
            colour = tyre;
        if (inCircle(x, y, cx, 0.75f, 0.035f))
            colour = hub;
    }
    return true;
}

std::uint8_t byte(float value)
{
    // Rounds to nearest, so 0.5 becomes 128; the clamp keeps the cast from wrapping.
    return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

std::vector<std::uint8_t> drawIcon(int size)
{
    constexpr int grid = 4;
    std::vector<std::uint8_t> image(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4);
    std::uint8_t* out = image.data();
    for (int py = 0; py < size; ++py) {
        for (int px = 0; px < size; ++px) {
            float r = 0, g = 0, b = 0;
            int covered = 0;
            for (int sy = 0; sy < grid; ++sy) {
                for (int sx = 0; sx < grid; ++sx) {
                    // The 0.5 puts each sample in the middle of its subcell: at size 16 the first
                    // lies at 0.125 / 16, about 0.0078.
                    float x = (static_cast<float>(px) + (static_cast<float>(sx) + 0.5f) / grid) / static_cast<float>(size);
                    float y = (static_cast<float>(py) + (static_cast<float>(sy) + 0.5f) / grid) / static_cast<float>(size);
                    Colour colour{};
                    if (sample(x, y, colour)) {
                        r += colour.r;
                        g += colour.g;
                        b += colour.b;
                        // Transparent samples add no colour and are not counted. With 8 of 16
                        // covered, the sums are divided by 8 and alpha becomes 128, so edges fade
                        // without darkening.
                        ++covered;
                    }
                }
            }
            // Straight alpha: the colour of the covered samples, the coverage as alpha.
            float weight = covered ? 1.0f / static_cast<float>(covered) : 0.0f;
            *out++ = byte(r * weight);
            *out++ = byte(g * weight);
            *out++ = byte(b * weight);
            *out++ = byte(static_cast<float>(covered) / (grid * grid));
        }
    }
    return image;
}
