// One seeded scene must give the same world and the same frames on every build: this test
// runs natively and, cross-built, under Wine, against the same recorded digests.
#include <cstring>

#include "commands.h"
#include "digest.h"
#include "paint.h"
#include "world_fixture.h"

namespace {

// Fields are added one by one, not as whole structs, so padding bytes never reach the digest.
// Adding or dropping a field here changes the results, and the recorded list must then be taken
// again.
std::uint64_t worldDigest()
{
    Digest d;
    for (const Flake& f : flakes)
        for (float v : {f.x, f.y, f.vx, f.vy, f.size})
            d.add(v);
    for (const Ledge& l : ledges) {
        for (std::int32_t v : {l.rect.left, l.rect.top, l.rect.right, l.rect.bottom, l.left, l.right, l.surface,
                               l.snowmanX, l.actor.direction, l.oncomingPlough.direction})
            d.add(v);
        for (float v : {l.actor.x, l.actor.wait, l.actor.load, l.snowmanAge, l.snowmanCooldown, l.oncomingIn,
                        l.oncomingPlough.x, l.oncomingPlough.load, l.crashTime, l.crashX})
            d.add(v);
        for (bool v : {l.taskbar, l.actor.shoveller, l.oncoming, l.crashed})
            d.add(v);
        // The depths are hashed as raw bytes, so even a difference in the last bit of one column
        // shows.
        d.add(l.snow.data(), l.snow.size() * sizeof(float));
    }
    for (float v : {animationTime, scanIn, settleIn, spawnCredit, nextSanta, santaX})
        d.add(v);
    return d.h;
}


using Determinism = WorldTest;

TEST_F(Determinism, SeededSceneGivesTheRecordedWorldAndFrames)
{
    // The seed must be set before the first step, since the scan and the flakes draw from this
    // engine.
    randomEngine.seed(777);
    screen(960, 540);
    window(1, 40, 120, 420, 400);
    window(2, 300, 60, 900, 300);
    window(3, 500, 200, 940, 500).monitorTop = 0;
    window(4, 0, 500, 960, 540, true);
    intensity = 3;

    std::vector<std::uint64_t> digests;
    for (int frame = 1; frame <= 2400; ++frame) {
        // The left edge of the second window goes from 300 to 335, which makes the scan replace
        // its ledge in mid-run.
        if (frame == 600)
            scriptedDesktop[1].rect.left += 35;
        if (frame == 900 || frame == 1500)
            sendSnowploughs();
        if (frame == 1000)
            sendSanta();
        advance(1.0f / 30);
        // The 2400 steps cover 80 seconds, sampled six times.
        if (frame % 400 == 0) {
            paint(static_cast<std::uint64_t>(frame) * 33);
            digests.push_back(worldDigest());
            digests.push_back(frameHash());
        }
    }
    // Values come in pairs, the world and then the frame, for frames 400, 800 and so on to 2400.
    // If only the second of a pair differs, the painting changed and the world did not.
    const std::vector<std::uint64_t> recorded = {
        16211623413685876596ull, 3550314853636808399ull,  1846717888001097646ull,  16664734769258919345ull,
        8598310664416973611ull,  12626761614825248076ull, 17952071163172768978ull, 2870264382460525973ull,
        12800944195659799380ull, 4530193234239410478ull,  4096012884834860338ull,  2647867376995315688ull,
    };
    EXPECT_EQ(digests, recorded) << ::testing::PrintToString(digests);
}

}  // namespace
