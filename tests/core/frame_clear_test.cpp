// A frame clears only what the frame before it wrote. Over a long, changing run the canvas
// must hold exactly what a full clear and a full redraw give, and a canvas the host swapped,
// resized or wrote itself must be cleared whole.
#include "canvas_fixture.h"
#include "commands.h"
#include "paint.h"

namespace {

std::vector<WindowInfo> desktop;

void serveDesktop(std::vector<WindowInfo>& windows)
{
    windows = desktop;
}

WindowInfo window(WindowId id, Rect rect, const char* className = "App")
{
    WindowInfo w;
    w.id = id;
    w.className = className;
    w.rect = rect;
    return w;
}

// FNV-1a over whole words: a frame's fingerprint, cheap enough for thousands of frames.
std::uint64_t hash(const std::uint32_t* words, std::size_t count)
{
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (std::size_t i = 0; i < count; ++i) {
        h ^= words[i];
        h *= 0x100000001b3ull;
    }
    return h;
}

class FrameClear : public CanvasTest {
protected:
    void TearDown() override
    {
        windowSource = nullptr;
        CanvasTest::TearDown();
    }

    std::uint64_t canvasHash() const { return hash(pixels, static_cast<std::size_t>(width) * height); }

    // Windows move, resize, close and open; ploughs crash, snowmen come and go, Santa
    // flies, the snow is cleared and the screen changes size once.
    void direct(int frame)
    {
        if (frame == 0) {
            desktop = {window(4, {280, 230, 560, 360}), window(3, {40, 110, 380, 300}),
                       window(2, {340, 70, 630, 260}), window(1, {0, 370, 640, 400}, "Shell_TrayWnd")};
            setLevel(3);
        }
        if (frame >= 400 && frame < 460)
            desktop[0].rect.left += 2, desktop[0].rect.right += 2;
        if (frame == 500 || frame == 1500)
            sendSnowploughs();
        if (frame == 700)
            sendSanta();
        if (frame >= 900 && frame < 930)
            desktop[2].rect.right -= 3;
        if (frame == 1000)
            desktop.erase(desktop.begin() + 1);
        if (frame == 1100)
            desktop.insert(desktop.begin(), window(5, {100, 30, 400, 200}));
        if (frame == 1300)
            toggleWind();
        if (frame == 1700)
            clearSnow();
        if (frame == 1800) {  // a display change: a new, larger canvas
            useCanvas(700, 440);
            setScreen(0, 0, 700, 440);
            forgetScreenWorld();
        }
    }

    std::vector<std::uint64_t> run(bool fullClearEveryFrame)
    {
        resetWorld();
        randomEngine.seed(1234);
        useCanvas(640, 400);
        setScreen(0, 0, 640, 400);
        forgetScreenWorld();
        windowSource = serveDesktop;
        std::vector<std::uint64_t> hashes;
        for (int frame = 0; frame < 2400; ++frame) {
            direct(frame);
            advance(1 / 30.f);
            if (fullClearEveryFrame)
                setScreen(originX, originY, width, height);  // forgets what the last frame wrote
            paint(static_cast<std::uint64_t>(frame) * 33);
            hashes.push_back(canvasHash());
        }
        return hashes;
    }

    // Paints the frame under test, then the same frame after a forced full clear: the two
    // must be the same.
    void expectLikeAFullRedraw(std::uint64_t now, const char* what)
    {
        paint(now);
        std::vector<std::uint32_t> painted(pixels, pixels + static_cast<std::size_t>(width) * height);
        setScreen(originX, originY, width, height);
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
        l.actorX = 60;
        l.actorLoad = 9;
        ledges = {l};
        flakes = {Flake{50, 40, 0, 60, 2}, Flake{150, 140, 0, 60, 1}};
        paint(0);
    }
};

TEST_F(FrameClear, LongChangingRunMatchesAFullRedrawEveryFrame)
{
    std::vector<std::uint64_t> partial = run(false);
    std::vector<std::uint64_t> full = run(true);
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
    ledges[0].actorX = 120;  // the next frame differs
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
    setScreen(originX, originY, width, height);
    paint(0);
    EXPECT_EQ(at(6, 6), 0u);
    expectLikeAFullRedraw(0, "after setScreen");

    // The host wrote every word behind the painter's back.
    std::fill_n(pixels, width * height, 0x40404040u);
    expectLikeAFullRedraw(0, "after the host wrote the canvas");
}

}  // namespace
