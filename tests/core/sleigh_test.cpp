// Santa's sleigh and reindeer: the pixels of each colour and where the group sits.
#include "canvas_fixture.h"
#include "paint.h"
#include "palette.h"

namespace {

class Sleigh : public CanvasTest {};

TEST_F(Sleigh, WholeGroupAtTheStartOfTime)
{
    useCanvas(260, 120);
    santaX = 40.8f;
    animationTime = 0;
    drawSleigh();
    EXPECT_EQ(count(gold), 335);
    EXPECT_EQ(count(red), 791);
    EXPECT_EQ(count(brown), 832);
    EXPECT_EQ(count(purple), 161);
    EXPECT_EQ(count(skin), 48);
    EXPECT_EQ(count(white), 86);
    EXPECT_EQ(written(), 2253);

    // sx = 40, B = 76: the group spans columns 6..170 and rows 46..87.
    int b = 120 - 44;
    EXPECT_EQ(rows(gold).second, b + 11);
    std::pair<int, int> first{width, -1};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (at(x, y) != 0) {
                first.first = std::min(first.first, x);
                first.second = std::max(first.second, x);
            }
    EXPECT_EQ(first, std::make_pair(40 - 34, 40 + 130));
    EXPECT_EQ(rows(white).first, b - 30);  // the pompom

    // Reindeer bobs 0, -2, -2: the noses' centres; only the lead's is red.
    EXPECT_EQ(at(40 + 38 + 16, b - 10), gold);
    EXPECT_EQ(at(40 + 75 + 16, b - 12), gold);
    EXPECT_EQ(at(40 + 112 + 16, b - 12), red);
}

TEST_F(Sleigh, BobsWithSimulatedTime)
{
    useCanvas(260, 120);
    santaX = 40;
    animationTime = 0.5f;  // sin(1.5) · 4 = 3.99, truncated: three rows lower
    drawSleigh();
    EXPECT_EQ(rows(gold).second, 120 - 44 + 3 + 11);
}

TEST_F(Sleigh, NothingShowsWhereAFlightStarts)
{
    santaX = -155;
    for (float t : {0.0f, 1.3f, 7.9f}) {
        animationTime = t;
        drawSleigh();
        EXPECT_EQ(written(), 0);
    }
}

TEST_F(Sleigh, PaintDrawsSantaOnlyWhileHeFlies)
{
    santaX = 60;
    paint(0);
    EXPECT_EQ(written(), 0);
    santaVisible = true;
    flakes = {Flake{36, 110, 0, 60, 3}};  // flakes lie under the sleigh
    paint(0);
    EXPECT_EQ(count(purple), 161);
    EXPECT_EQ(at(36, 110), purple);
}

}  // namespace
