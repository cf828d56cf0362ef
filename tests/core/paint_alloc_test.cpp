// A frame allocates nothing: every operator new in this binary is counted.
#include <cstdlib>
#include <new>

#include "canvas_fixture.h"
#include "paint.h"
#include "scripted_desktop.h"

namespace {
// Grows with each call of the operator below, including those from gtest and the containers, so
// tests compare two readings instead of expecting zero. Array new counts too, since the library's
// default forwards to this one.
long allocations = 0;
}

void* operator new(std::size_t size)
{
    ++allocations;
    // malloc(0) may return null, which would be taken for exhausted memory, so an empty request
    // asks for one byte.
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

// Both forms of delete are replaced as well, because memory from malloc must go back through free.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

class PaintAllocation : public CanvasTest {};

TEST_F(PaintAllocation, BusyFrameAllocatesNothing)
{
    for (int i = 0; i < 4; ++i) {
        Ledge l;
        l.left = 10 + 50 * i;
        l.right = l.left + 120;
        l.surface = 60 + 20 * i;
        l.snow.assign(18, 6.0f);
        l.actor.x = l.left + 30.0f;
        l.actor.load = 12;
        l.actor.shoveller = i % 2 == 0;
        l.snowmanX = l.left + 60;
        l.snowmanAge = 0.6f * i;
        l.oncoming = true;
        l.oncomingPlough.x = l.left + 50.0f;
        l.oncomingPlough.load = 5;
        l.crashed = i == 3;
        l.crashTime = 0.9f * i;
        l.crashX = l.left + 40.0f;
        ledges.push_back(l);
    }
    for (int i = 0; i < 50; ++i)
        flakes.push_back(Flake{i * 4.5f, i * 3.1f, 0, 60, 1.0f + i % 3});
    santaVisible = true;
    santaX = 30;
    animationTime = 2.2f;

    // Read only after the vectors are filled, so their growth is not charged to the 61 frames
    // painted below.
    long before = allocations;
    for (unsigned long long now = 0; now < 2000; now += 33)
        paint(now);
    EXPECT_EQ(allocations, before);
    // Guards against an empty pass: a paint that returned early would allocate nothing either.
    EXPECT_GT(written(), 3000);
}

// Many frames of a living world: the simulation may allocate, painting never does.
TEST_F(PaintAllocation, ManyChangingFramesAllocateNothingWhilePainting)
{
    scriptedDesktop = {makeWindow(1, {20, 60, 200, 150}), makeWindow(2, {120, 30, 230, 120}),
                       makeWindow(3, {0, 140, 240, 160}, true)};
    windowSource = serveScriptedDesktop;
    randomEngine.seed(77);
    santaVisible = true;
    santaX = -100;
    long painting = 0;
    for (int frame = 0; frame < 3000; ++frame) {
        if (frame % 600 == 300)
            scriptedDesktop[0].rect.left += 9;  // the ledge is rebuilt, its snow falls
        advance(1 / 30.f);
        // Read after advance, so the sum holds only what paint allocates.
        long before = allocations;
        paint(static_cast<unsigned long long>(frame) * 33);
        painting += allocations - before;
    }
    windowSource = nullptr;
    EXPECT_EQ(painting, 0);
    EXPECT_FALSE(ledges.empty());
}

}  // namespace
