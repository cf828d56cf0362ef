// A frame clears only what the frame before it wrote, and presents what it cleared and drew.
// Over a long, changing run the canvas must hold exactly what a full clear and a full redraw
// give, a host that copies only the presented rectangles must see the same, and a canvas the
// host swapped, resized or wrote itself must be cleared and presented whole.
#include <algorithm>

#include "canvas_fixture.h"
#include "commands.h"
#include "digest.h"
#include "paint.h"
#include "scripted_desktop.h"

namespace {

// The screen of a host that copies only the rectangles it is given. A new size starts as
// junk, so a canvas that is not presented whole shows.
std::vector<std::uint32_t> screenCopy;
std::vector<Rect> lastChanges;
bool outOfBounds = false;

void presentChanges(const Rect* changed, std::size_t count)
{
    std::size_t words = static_cast<std::size_t>(width) * height;
    if (screenCopy.size() != words)
        screenCopy.assign(words, 0xDEADBEEF);
    lastChanges.assign(changed, changed + count);
    for (const Rect& r : lastChanges) {
        if (r.left < 0 || r.top < 0 || r.right > width || r.bottom > height || r.left >= r.right || r.top >= r.bottom) {
            outOfBounds = true;
            continue;
        }
        for (std::int32_t y = r.top; y < r.bottom; ++y)
            std::copy(pixels + y * width + r.left, pixels + y * width + r.right, screenCopy.begin() + y * width + r.left);
    }
}

bool covers(const std::vector<Rect>& rects, std::int32_t x, std::int32_t y)
{
    return std::any_of(rects.begin(), rects.end(),
                       [&](const Rect& r) { return r.left <= x && x < r.right && r.top <= y && y < r.bottom; });
}

class FrameClear : public CanvasTest {
protected:
    void TearDown() override
    {
        windowSource = nullptr;
        CanvasTest::TearDown();
    }

    // Windows move, resize, close and open; ploughs crash, snowmen come and go, Santa
    // flies, the snow is cleared and the screen changes size once.
    void direct(int frame)
    {
        if (frame == 0) {
            scriptedDesktop = {makeWindow(4, {280, 230, 560, 360}), makeWindow(3, {40, 110, 380, 300}),
                               makeWindow(2, {340, 70, 630, 260}), makeWindow(1, {0, 370, 640, 400}, true)};
            setLevel(3);
        }
        if (frame >= 400 && frame < 460)
            scriptedDesktop[0].rect.left += 2, scriptedDesktop[0].rect.right += 2;
        if (frame == 500 || frame == 1500)
            sendSnowploughs();
        if (frame == 700)
            sendSanta();
        if (frame >= 900 && frame < 930)
            scriptedDesktop[2].rect.right -= 3;
        if (frame == 1000)
            scriptedDesktop.erase(scriptedDesktop.begin() + 1);
        if (frame == 1100)
            scriptedDesktop.insert(scriptedDesktop.begin(), makeWindow(5, {100, 30, 400, 200}));
        if (frame == 1300)
            toggleWind();
        if (frame == 1700)
            clearSnow();
        if (frame == 1800) {  // a display change: a new, larger canvas
            layOut(700, 440);
        }
    }

    // Also counts the frames in which the host's copy differs from the canvas.
    std::vector<std::uint64_t> run(bool fullClearEveryFrame, int& unlikeTheCanvas)
    {
        resetWorld();
        randomEngine.seed(1234);
        layOut(640, 400);
        windowSource = serveScriptedDesktop;
        screenCopy.clear();
        outOfBounds = false;
        present = presentChanges;
        unlikeTheCanvas = 0;
        std::vector<std::uint64_t> hashes;
        for (int frame = 0; frame < 2400; ++frame) {
            direct(frame);
            advance(1 / 30.f);
            if (fullClearEveryFrame)
                forgetFrame();
            paint(static_cast<std::uint64_t>(frame) * 33);
            hashes.push_back(canvasFingerprint());
            unlikeTheCanvas += !std::equal(screenCopy.begin(), screenCopy.end(), pixels);
        }
        return hashes;
    }

    // Paints the frame under test, then the same frame after a forced full clear: the two
    // must be the same.
    void expectLikeAFullRedraw(std::uint64_t now, const char* what)
    {
        paint(now);
        std::vector<std::uint32_t> painted(pixels, pixels + static_cast<std::size_t>(width) * height);
        forgetFrame();
        paint(now);
        EXPECT_TRUE(std::equal(painted.begin(), painted.end(), pixels)) << what;
    }

    // A few ledges with snow, an actor and flakes, painted once.
    void paintScene()
    {
        Ledge l;
        l.left = 20;
        l.right = 200;
        l.surface = 100;
        l.snow.assign(26, 5.0f);
        l.actor.x = 60;
        l.actor.load = 9;
        ledges = {l};
        flakes = {Flake{50, 40, 0, 60, 2}, Flake{150, 140, 0, 60, 1}};
        paint(0);
    }
};

TEST_F(FrameClear, LongChangingRunMatchesAFullRedrawEveryFrame)
{
    int partialUnlike = 0, fullUnlike = 0;
    std::vector<std::uint64_t> partial = run(false, partialUnlike);
    std::vector<std::uint64_t> full = run(true, fullUnlike);
    EXPECT_EQ(partialUnlike, 0) << "frames a host presenting only the changes shows wrongly";
    EXPECT_EQ(fullUnlike, 0);
    EXPECT_FALSE(outOfBounds);
    ASSERT_EQ(partial.size(), full.size());
    for (std::size_t i = 0; i < full.size(); ++i)
        ASSERT_EQ(partial[i], full[i]) << "frame " << i;
    // The run changes from frame to frame, so equal hashes mean something.
    int changes = 0;
    for (std::size_t i = 1; i < full.size(); ++i)
        changes += full[i] != full[i - 1];
    EXPECT_GT(changes, 2000);
}

TEST_F(FrameClear, AnotherCanvasIsClearedWhole)
{
    paintScene();
    ledges[0].actor.x = 120;  // the next frame differs
    std::vector<std::uint32_t> other(static_cast<std::size_t>(width) * height, 0xFFFFFFFF);
    std::uint32_t* canvas = pixels;
    pixels = other.data();
    expectLikeAFullRedraw(33, "a new canvas full of junk");
    pixels = canvas;
    expectLikeAFullRedraw(66, "back on the first canvas, which holds an older frame");
}

TEST_F(FrameClear, ACanvasOfAnotherSizeIsClearedWhole)
{
    paintScene();
    // The same memory as a narrower canvas: the old frame's rows now lie at other places.
    width = 200;
    height = 150;
    expectLikeAFullRedraw(0, "narrower canvas");
}

TEST_F(FrameClear, ARebuiltOrOverwrittenCanvasIsClearedWhole)
{
    paintScene();
    // The host rebuilt the canvas at the same address and size, with a little junk in it.
    for (int y = 5; y < 9; ++y)
        std::fill_n(pixels + y * width + 5, 4, 0x80808080u);
    static std::uint32_t* same;
    same = pixels;
    setScreenLayout(0, 0, width, height, [](std::int32_t, std::int32_t) { return same; });
    paintScene();
    EXPECT_EQ(at(6, 6), 0u);
    expectLikeAFullRedraw(0, "after a new layout");

    // The host wrote every word behind the painter's back.
    std::fill_n(pixels, width * height, 0x40404040u);
    expectLikeAFullRedraw(0, "after the host wrote the canvas");
}

// Parts of the canvas no screen shows (beside a smaller monitor) are never written, nor read
// by the probe, whatever falls over them; the shown parts hold what they hold when the whole
// canvas is shown, and as few frames are presented whole.
TEST_F(FrameClear, UnseenPartsAreNeverTouched)
{
    const std::vector<Rect> shown{{0, 0, 400, 400}, {400, 60, 640, 300}};
    auto seen = [&](std::int32_t x, std::int32_t y) {
        return std::any_of(shown.begin(), shown.end(),
                           [&](const Rect& r) { return r.left <= x && x < r.right && r.top <= y && y < r.bottom; });
    };
    std::vector<std::uint64_t> reference;
    int wholeReference = 0;
    for (bool clipped : {false, true}) {
        resetWorld();
        randomEngine.seed(1234);
        layOut(640, 400);
        if (clipped) {
            shownAreas = shown;
            for (std::int32_t y = 0; y < height; ++y)
                for (std::int32_t x = 0; x < width; ++x)
                    if (!seen(x, y))
                        pixels[y * width + x] = guardWord;
        }
        windowSource = serveScriptedDesktop;
        screenCopy.clear();
        present = presentChanges;
        int whole = 0;
        for (int frame = 0; frame < 600; ++frame) {
            direct(frame);
            advance(1 / 30.f);
            if (frame == 300)
                forgetFrame();
            paint(static_cast<std::uint64_t>(frame) * 33);
            whole += lastChanges.size() == 1 && lastChanges[0].right - lastChanges[0].left == width &&
                     lastChanges[0].bottom - lastChanges[0].top == height;
            std::uint64_t hash = 1469598103934665603ull;
            for (std::int32_t y = 0; y < height; ++y)
                for (std::int32_t x = 0; x < width; ++x) {
                    std::uint32_t word = pixels[y * width + x];
                    if (seen(x, y)) {
                        hash = (hash ^ word) * 1099511628211ull;
                    } else if (clipped) {
                        ASSERT_EQ(word, guardWord) << "frame " << frame << " wrote " << x << "," << y;
                    }
                }
            if (clipped)
                ASSERT_EQ(hash, reference[frame]) << "frame " << frame;
            else
                reference.push_back(hash);
        }
        if (clipped)
            EXPECT_EQ(whole, wholeReference);
        else
            wholeReference = whole;
    }
    EXPECT_EQ(wholeReference, 2);  // the first frame and the forgotten one
}

// A flake that moves presents its old and its new place; once nothing is drawn, and nothing
// was the frame before, nothing is presented.
TEST_F(FrameClear, PresentsWhatWasClearedAndWhatWasDrawn)
{
    present = presentChanges;
    layOut(width, height);
    flakes = {Flake{50, 40, 0, 60, 1}};
    paint(0);
    ASSERT_EQ(lastChanges.size(), 1u);  // the first frame on a new canvas: all of it
    EXPECT_EQ(lastChanges[0].right, width);
    EXPECT_EQ(lastChanges[0].bottom, height);

    flakes[0].y = 140;
    paint(33);
    EXPECT_TRUE(covers(lastChanges, 50, 40) && covers(lastChanges, 51, 40)) << "the old place";
    EXPECT_TRUE(covers(lastChanges, 50, 140) && covers(lastChanges, 50, 141)) << "the new place";
    EXPECT_FALSE(covers(lastChanges, 120, 90));

    flakes.clear();
    paint(66);
    EXPECT_TRUE(covers(lastChanges, 50, 140));
    EXPECT_FALSE(covers(lastChanges, 50, 40));
    paint(99);
    EXPECT_TRUE(lastChanges.empty());

    // Memory the host wrote itself: the probe finds it, and all of it is presented.
    std::fill_n(pixels, width * height, 0x40404040u);
    paint(132);
    ASSERT_EQ(lastChanges.size(), 1u);
    EXPECT_EQ(lastChanges[0].right * lastChanges[0].bottom, width * height);
}

}  // namespace
