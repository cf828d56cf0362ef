// Which outputs the canvas holds: every answer a compositor can give, from one monitor to
// outputs far apart, too large, or hundreds side by side, decided in 64 bits.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "canvas_box.h"

namespace {

// Turns a size into edges with 32-bit sums, so x + w and y + h must fit: INT_MAX - 1600 with a
// width of 1600 just does.
OutputPlace place(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t scale = 1)
{
    return {Rect{x, y, x + w, y + h}, scale};
}

}  // namespace

TEST(CanvasBox, HoldsWhatOnePoolCanCover)
{
    using H = Hold;
    // One hold is expected for each output, in the outputs' order. The box spans the held ones
    // only, and is empty when none is held.
    struct Case {
        const char* what;
        std::vector<OutputPlace> outputs;
        std::vector<Hold> holds;
        Rect box;
    };
    // The limits follow from four bytes a pixel and one extra row. 16384 x 32767 needs 65536 bytes
    // a row times 32768 rows, which is 2^31, one more than an int32 can hold. 16384 x 16384 at
    // scale 2 is a buffer of 32768 x 32768, or 2^32 bytes. An output that is refused leaves the
    // box as it was, so a later one that fits is still held.
    const Case cases[] = {
        {"one monitor", {place(0, 0, 1600, 900)}, {H::held}, {0, 0, 1600, 900}},
        {"one of 16384 x 16384, whose two buffers once wrapped the pool's size",
         {place(0, 0, 1600, 900), place(1600, 0, 16384, 16384)}, {H::held, H::held}, {0, 0, 17984, 16384}},
        {"far apart, but within a pool", {place(0, 0, 1600, 900), place(16000, 16000, 1600, 900)},
         {H::held, H::held}, {0, 0, 17600, 16900}},
        {"far to the left", {place(0, 0, 1600, 900), place(-100000, 0, 1600, 900)}, {H::held, H::held},
         {-100000, 0, 1600, 900}},
        {"too far: the others stay", {place(0, 0, 1600, 900), place(30000, 30000, 1600, 900), place(1600, 0, 1024, 768)},
         {H::held, H::tooFar, H::held}, {0, 0, 2624, 900}},
        {"too large by itself, first", {place(0, 0, 32768, 32768), place(0, 0, 1600, 900)}, {H::tooLarge, H::held},
         {0, 0, 1600, 900}},
        {"a canvas over it alone needs a row more than a pool holds", {place(0, 0, 16384, 32767)}, {H::tooLarge}, {}},
        {"its buffer at scale 2 is too large", {place(0, 0, 1600, 900), place(1600, 0, 16384, 16384, 2)},
         {H::held, H::tooLarge}, {0, 0, 1600, 900}},
        {"at scale 2, within a pool", {place(0, 0, 8192, 8192, 2)}, {H::held}, {0, 0, 8192, 8192}},
        {"near the ends of the coordinates", {place(0, 0, 1600, 900), place(INT_MAX - 1600, 0, 1600, 900),
                                               place(INT_MIN, INT_MIN, 1600, 900)},
         {H::held, H::tooFar, H::tooFar}, {0, 0, 1600, 900}},
    };
    for (const Case& c : cases) {
        std::vector<Hold> holds;
        Rect box = holdOutputs(c.outputs, holds);
        EXPECT_EQ(holds, c.holds) << c.what;
        EXPECT_EQ(box.left, c.box.left) << c.what;
        EXPECT_EQ(box.top, c.box.top) << c.what;
        EXPECT_EQ(box.right, c.box.right) << c.what;
        EXPECT_EQ(box.bottom, c.box.bottom) << c.what;
    }
}

// Side by side, outputs are held until the canvas (a row more than the box) would pass the
// pool's int32 size: 372 of 1600 x 900.
TEST(CanvasBox, ManySideBySideAreHeldUpToThePool)
{
    std::vector<OutputPlace> outputs;
    for (int i = 0; i < 400; ++i)
        outputs.push_back(place(i * 1600, 0, 1600, 900));
    std::vector<Hold> holds;
    Rect box = holdOutputs(outputs, holds);
    std::int64_t held = 0;
    for (Hold h : holds)
        held += h == Hold::held;
    // A canvas over 372 outputs is 595200 x 901 pixels, or 2145100800 bytes, under the int32 limit
    // of 2147483647. One more output makes it 2150867200, which is over.
    EXPECT_EQ(held, 372);
    // Outputs are taken in order, so the held ones are the first 372 and the refusals start at
    // index 372.
    EXPECT_EQ(holds[371], Hold::held);
    EXPECT_EQ(holds[372], Hold::tooFar);
    EXPECT_EQ(box.right, 372 * 1600);
    EXPECT_LE(canvasPoolBytes(box.right - box.left, box.bottom - box.top), largestPool);
}
