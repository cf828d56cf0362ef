// The bursts the actors throw: a puff or a spill stops at its cap and adds no flake past it.
#include "world_fixture.h"

namespace {

using BurstTest = WorldTest;

TEST_F(BurstTest, Caps)
{
    struct Case {
        const char* what;
        std::size_t alive;
        bool puff;
        float load;
        std::size_t added;
    };
    const Case cases[] = {
        {"spill 0.6", 0, false, 0.6f, 4},   {"spill 10", 0, false, 10, 5},
        {"spill 24", 0, false, 24, 12},     {"spill 100", 0, false, 100, 25},
        {"spill at 998", 998, false, 100, 2}, {"spill at 1000", 1000, false, 100, 0},
        {"puff at 949", 949, true, 0, 1},     {"puff at 950", 950, true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        flakes.assign(c.alive, Flake{0, 0, 0, 0, 1});
        if (c.puff) {
            snowPuff(100, 100, 15);
        } else {
            Actor vehicle;
            vehicle.load = c.load;
            spill(vehicle, 300, 200);
        }
        EXPECT_EQ(flakes.size(), c.alive + c.added);
    }
}

}  // namespace
