// Whole frames from hand-made worlds: snow banks, snowmen, oncoming ploughs, crash scenes,
// flakes, layering and presentation.
#include <cmath>

#include "canvas_fixture.h"
#include "paint.h"
#include "palette.h"

namespace {

class Paint : public CanvasTest {
protected:
    static constexpr int surface = 100;

    // A ledge too short for an actor unless widened.
    Ledge ledge(int left, int right)
    {
        Ledge l;
        l.window = 1;
        l.left = left;
        l.right = right;
        l.surface = surface;
        l.snow.assign((right - left + 6) / 7, 0.0f);
        l.actor.x = static_cast<float>(left);
        return l;
    }
};

TEST_F(Paint, SnowColumnsRoundAtThreeTenths)
{
    struct Case { float depth; int rows; };
    // A depth beyond any real bank (or not a number) must neither overflow nor wrap: the
    // bank reaches the top of the canvas, or shows nothing.
    for (Case c : {Case{0.69f, 0}, Case{0.71f, 1}, Case{3.7f, 4}, Case{15, 15}, Case{-2, 0}, Case{1e30f, surface + 1},
                   Case{std::nanf(""), 0}}) {
        ledges = {ledge(20, 50)};
        ledges[0].snow[1] = c.depth;
        paint(0);
        EXPECT_EQ(count(settledSnow), 7 * c.rows) << c.depth;
        if (c.rows > 0) {
            EXPECT_EQ(rows(settledSnow), std::make_pair(surface + 1 - c.rows, surface));
            EXPECT_EQ(span(surface, settledSnow), std::make_pair(27, 33));
        }
    }
}

TEST_F(Paint, LastColumnIsCutOffAtTheLedgeEnd)
{
    ledges = {ledge(20, 30)};
    ledges[0].snow = {2, 2, 2, 2};  // the last two start at or beyond the end
    paint(0);
    EXPECT_EQ(span(surface, settledSnow), std::make_pair(20, 29));
    EXPECT_EQ(count(settledSnow), 20);
}

TEST_F(Paint, OwnActorNeedsALedgeOf68Pixels)
{
    ledges = {ledge(20, 87)};
    ledges[0].snow[0] = 3;
    paint(0);
    EXPECT_EQ(count(ploughCab), 0);
    EXPECT_EQ(count(settledSnow), 21);

    ledges[0].right = 88;
    ledges[0].actor.x = 40;
    paint(0);
    EXPECT_EQ(count(ploughCab) + count(cabWindow), 13 * 10);
}

// The shoveller's shovel swings (3 rows lower at this moment) only while its snowman grows.
TEST_F(Paint, ShovelSwingsWhileTheSnowmanGrows)
{
    struct Case { std::int32_t snowmanX; float age; int lift; };
    for (Case c : {Case{0, 0, 0}, Case{150, 1.0f, 3}, Case{150, 2.39f, 3}, Case{150, 2.4f, 0}}) {
        Ledge l = ledge(20, 200);
        l.actor.shoveller = true;
        l.actor.x = 60;
        l.snowmanX = c.snowmanX;
        l.snowmanAge = c.age;
        ledges = {l};
        paint(113);  // sin(113 / 72) is near 1
        EXPECT_EQ(rows(shovelColour), std::make_pair(surface + c.lift - 9, surface + c.lift - 1)) << c.age;
    }
}

TEST_F(Paint, SnowmanIsBuiltInStages)
{
    Ledge l = ledge(20, 60);
    l.snowmanX = 40;

    l.snowmanAge = 0;  // just the small body, semi-axes 5 and 3, resting on the snow line
    ledges = {l};
    paint(0);
    EXPECT_EQ(written(), count(snowmanBody));
    EXPECT_EQ(span(surface - 3, snowmanBody), std::make_pair(35, 45));
    EXPECT_EQ(rows(snowmanBody), std::make_pair(surface - 6, surface));

    ledges[0].snowmanAge = 0.5f;  // R = 6
    paint(0);
    EXPECT_EQ(span(surface - 6, snowmanBody), std::make_pair(32, 48));
    EXPECT_EQ(count(white), 0);

    ledges[0].snowmanAge = 1.2f;  // the head starts 11 left of and 11 below its place
    paint(0);
    EXPECT_EQ(span(surface - 10, white), std::make_pair(29 - 7, 29 + 7));
    EXPECT_EQ(count(white), 149);
    EXPECT_EQ(count(pink) + count(navy) + count(nose), 0);

    ledges[0].snowmanAge = 2.1f;
    paint(0);
    EXPECT_EQ(at(40, surface - 28), white);
    EXPECT_EQ(span(surface - 15, pink), std::make_pair(34, 46));
    EXPECT_EQ(rows(pink), std::make_pair(surface - 16, surface - 9));
    EXPECT_EQ(count(pink), 39 + 18 - 3);
    EXPECT_EQ(count(navy), 8);
    EXPECT_EQ(span(surface - 23, navy), std::make_pair(37, 43));
    EXPECT_EQ(count(nose), 10);
    EXPECT_EQ(span(surface - 20, nose), std::make_pair(40, 44));
    // The head, the scarf and the nose cover the body's top rows.
    EXPECT_EQ(rows(snowmanBody), std::make_pair(surface - 18, surface));
}

TEST_F(Paint, OncomingPloughIsLiftedWhileItDrivesOverTheActor)
{
    struct Case { bool crashed; float distance; int lift; };
    for (Case c : {Case{false, 20, 0}, Case{true, 20, 25}, Case{true, -32, 25}, Case{true, 46, 12},
                   Case{true, 60, 0}, Case{true, -90, 0}}) {
        Ledge l = ledge(20, 80);  // too short for an own actor: only the oncoming plough shows
        l.actor.x = 120;
        l.oncoming = true;
        l.crashed = c.crashed;
        l.oncomingPlough.x = 120 + c.distance + 0.5f;
        l.oncomingPlough.direction = -1;
        ledges = {l};
        paint(240);
        auto x = static_cast<int>(l.oncomingPlough.x);
        EXPECT_EQ(rows(ploughCab), std::make_pair(surface - c.lift - 18, surface - c.lift - 9)) << c.distance;
        EXPECT_EQ(span(surface - c.lift - 18, ploughCab), std::make_pair(x - 7, x + 5));
        EXPECT_EQ(span(surface - c.lift - 5, ploughBlade), std::make_pair(x - 16, x - 13));
    }
}

// The crash scene at three moments of its 3.6 s pause.
TEST_F(Paint, CrashSceneSparklesThenShovellersWorkThenLeave)
{
    Ledge l = ledge(20, 80);
    l.oncoming = true;
    l.oncomingPlough.x = 400;  // off the canvas, so only the crash scene shows
    l.crashX = 120.6f;

    l.crashTime = 3.59f;  // e = 0.01: the burst, no shovellers yet
    ledges = {l};
    paint(110);
    EXPECT_EQ(count(sparkle), 65);
    EXPECT_EQ(written(), 65);
    EXPECT_EQ(span(surface - 28, sparkle), std::make_pair(118, 122));
    EXPECT_EQ(at(120 - 6, surface - 22), sparkle);
    EXPECT_EQ(at(120 + 6, surface - 22), sparkle);

    ledges[0].crashTime = 2.0f;  // e = 1.6: both stand 16 pixels from the crash and work
    for (unsigned long long now : {0ull, 109ull, 110ull, 219ull, 220ull, 330ull}) {
        paint(now);
        bool blink = (now / 110) % 2 == 0;
        EXPECT_EQ(count(sparkle), blink ? 65 : 0) << now;
        EXPECT_EQ(span(surface - 12, pink), std::make_pair(120 - 16 - 4, 120 + 16 + 4));
        // Legs at rest whatever the time; each faces the crash point and swings its shovel.
        EXPECT_EQ(at(104 - 2, surface - 3), legs);
        EXPECT_EQ(at(104 - 3, surface - 3), 0u);
        int t = surface + static_cast<int>(4.0 * std::sin(now / 72.0));
        EXPECT_EQ(at(104 + 12, t - 3), crashShovel) << now;
        EXPECT_EQ(at(136 - 12, t - 3), crashShovel) << now;
        EXPECT_EQ(at(104 - 12, t - 3), 0u);
    }

    ledges[0].crashTime = 0.5f;  // e = 3.1: walking back out, facing away, no sparkles
    paint(0);
    EXPECT_EQ(count(sparkle), 0);
    // 35.76 pixels out: the left one at 84 faces left, the right one at 156 faces right.
    EXPECT_EQ(span(surface - 3, crashShovel), std::make_pair(84 - 12, 156 + 12));
    EXPECT_EQ(at(84 + 8, surface - 3), 0u);
    EXPECT_EQ(at(156 - 8, surface - 3), 0u);
    EXPECT_EQ(span(surface - 12, pink), std::make_pair(84 - 4, 156 + 4));

    ledges[0].oncoming = false;  // no oncoming plough, no crash scene
    paint(0);
    EXPECT_EQ(written(), 0);
}

TEST_F(Paint, FlakeSizes)
{
    struct Case { float size; int pixels; };
    for (Case c : {Case{0.5f, 5}, Case{1.0f, 5}, Case{1.9f, 5}, Case{2.0f, 13}, Case{3.7f, 29}}) {
        flakes = {Flake{50.9f, 40.2f, 0, 60, c.size}};
        paint(0);
        EXPECT_EQ(count(flakeColour), c.pixels) << c.size;
        EXPECT_EQ(written(), c.pixels);
        EXPECT_EQ(at(50, 40), flakeColour);
    }
}

TEST_F(Paint, LaterLayersCoverEarlierOnes)
{
    Ledge back = ledge(20, 120);
    back.actor.x = 60;
    Ledge front = ledge(20, 80);  // too short for an actor of its own
    front.surface = surface - 8;
    front.snow.assign(front.snow.size(), 15.0f);  // covers the plough's cab and body
    ledges = {back, front};
    flakes = {Flake{60, 95, 0, 60, 1.5f}, Flake{30, 85, 0, 60, 1.5f}};
    paint(0);
    EXPECT_EQ(count(ploughCab), 0);
    EXPECT_EQ(at(61, 95), flakeColour);  // over a wheel
    EXPECT_EQ(at(62, 95), navy);
    EXPECT_EQ(at(31, 85), flakeColour);  // over the front ledge's snow
    EXPECT_EQ(at(32, 85), settledSnow);
}

TEST_F(Paint, ClearsTheCanvasThenPresentsOnce)
{
    static int presented;
    presented = 0;
    present = [](const Rect*, std::size_t) { ++presented; };
    std::fill_n(pixels, width * height, 0xFFFFFFFFu);
    paint(0);
    EXPECT_EQ(written(), 0);
    EXPECT_EQ(presented, 1);

    // Without a canvas nothing is drawn and nothing presented.
    std::uint32_t* canvas = pixels;
    pixels = nullptr;
    flakes = {Flake{50, 40, 0, 60, 2}};
    paint(0);
    EXPECT_EQ(presented, 1);
    pixels = canvas;
    EXPECT_EQ(written(), 0);
}

}  // namespace
