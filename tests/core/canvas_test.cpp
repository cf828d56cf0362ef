// The primitives: exact pixel sets, clipping on every side without wrapping, store-only.
#include <climits>

#include "canvas_fixture.h"

namespace {

constexpr std::uint32_t red = 0xFFFF0000;
constexpr std::uint32_t glass = 0x40102030;  // translucent, premultiplied

class Primitives : public CanvasTest {};

// One pixel is a rectangle of one: the program draws none alone.
void putPixel(std::int32_t x, std::int32_t y, std::uint32_t colour)
{
    fillRect(x, y, 1, 1, colour);
}

TEST_F(Primitives, EllipsePixelCounts)
{
    struct Case { int a, b, pixels; };
    for (Case c : {Case{1, 1, 5}, Case{2, 2, 13}, Case{3, 3, 29}, Case{7, 7, 149}, Case{25, 8, 623}}) {
        std::fill_n(pixels, width * height, 0u);
        fillEllipse(100, 60, c.a, c.b, red);
        EXPECT_EQ(written(), c.pixels) << c.a << "x" << c.b;
    }
}

// The row-by-row fill must give the same pixels as testing each pixel of the bounding box,
// also where the ellipse leaves the canvas on any side.
TEST_F(Primitives, EllipseMatchesThePerPixelDefinition)
{
    useCanvas(23, 17);
    std::vector<std::uint32_t> expected(width * height);
    for (int a = 0; a <= 13; ++a)
        for (int b = 0; b <= 9; ++b)
            for (int cx : {-14, -3, 0, 5, 11, 22, 25, 36})
                for (int cy : {-10, -2, 0, 8, 16, 19, 26}) {
                    std::fill(expected.begin(), expected.end(), 0u);
                    for (int dy = -b; dy <= b; ++dy)
                        for (int dx = -a; dx <= a; ++dx) {
                            int x = cx + dx, y = cy + dy;
                            if ((dx * b) * (dx * b) + (dy * a) * (dy * a) <= (a * b) * (a * b) && x >= 0 &&
                                x < width && y >= 0 && y < height)
                                expected[y * width + x] = red;
                        }
                    std::fill_n(pixels, width * height, 0u);
                    fillEllipse(cx, cy, a, b, red);
                    ASSERT_TRUE(std::equal(expected.begin(), expected.end(), pixels))
                        << "a " << a << " b " << b << " centre " << cx << "," << cy;
                }
}

TEST_F(Primitives, ShapesOffEachSideWriteOnlyTheirVisiblePartOnTheirOwnRows)
{
    useCanvas(10, 8);
    fillRect(-3, 2, 5, 1, red);  // off the left: must not reach the end of row 1
    fillRect(8, 4, 5, 1, red);   // off the right: must not reach the start of row 5
    fillRect(4, -2, 2, 3, red);  // off the top
    fillRect(4, 6, 2, 9, red);   // off the bottom
    EXPECT_EQ(span(2, red), std::make_pair(0, 1));
    EXPECT_EQ(span(4, red), std::make_pair(8, 9));
    EXPECT_EQ(span(0, red), std::make_pair(4, 5));
    EXPECT_EQ(span(7, red), std::make_pair(4, 5));
    EXPECT_EQ(written(), 2 + 2 + 2 + 4);

    std::fill_n(pixels, width * height, 0u);
    fillEllipse(0, 3, 3, 1, red);  // rows 2..4, left half only
    fillEllipse(9, 6, 2, 2, red);  // bottom right corner
    EXPECT_EQ(span(3, red), std::make_pair(0, 3));
    EXPECT_EQ(span(2, red), std::make_pair(0, 0));
    EXPECT_EQ(at(9, 4), red);
    EXPECT_EQ(span(6, red), std::make_pair(7, 9));
    EXPECT_EQ(written(), 1 + 4 + 1 + 1 + 2 + 3 + 2);

    std::fill_n(pixels, width * height, 0u);
    for (int x : {-1, 10, INT_MIN, INT_MAX})
        putPixel(x, 3, red);
    for (int y : {-1, 8, INT_MIN, INT_MAX})
        putPixel(3, y, red);
    EXPECT_EQ(written(), 0);
}

TEST_F(Primitives, SizesNearTheIntegerLimitsDoNotOverflow)
{
    useCanvas(10, 8);
    fillRect(INT_MAX - 2, INT_MAX - 2, INT_MAX, INT_MAX, red);
    fillRect(INT_MIN, INT_MIN, INT_MAX, INT_MAX, red);  // ends at -1 both ways
    fillRect(2, 2, -5, 3, red);
    fillEllipse(INT_MAX, 4, INT_MAX, 1, red);  // only its centre row reaches the canvas
    EXPECT_EQ(written(), 10);
    EXPECT_EQ(span(4, red), std::make_pair(0, 9));

    std::fill_n(pixels, width * height, 0u);
    fillRect(-5, -5, INT_MAX, INT_MAX, red);
    EXPECT_EQ(count(red), 80);

    std::fill_n(pixels, width * height, 0u);
    fillEllipse(5, 4, INT_MAX, INT_MAX, red);
    EXPECT_EQ(count(red), 80);
    std::fill_n(pixels, width * height, 0u);
    fillEllipse(INT_MIN, INT_MIN, INT_MAX, INT_MAX, red);
    EXPECT_EQ(written(), 0);
}

TEST_F(Primitives, ATranslucentStoreReplacesAnOpaquePixel)
{
    fillRect(10, 10, 4, 4, red);
    putPixel(11, 11, glass);
    fillRect(12, 10, 1, 4, glass);
    fillEllipse(10, 13, 1, 1, glass);
    EXPECT_EQ(at(11, 11), glass);
    EXPECT_EQ(at(12, 12), glass);
    EXPECT_EQ(at(10, 13), glass);
    EXPECT_EQ(at(13, 13), red);
    EXPECT_EQ(count(glass), 1 + 4 + 5);
}

}  // namespace
