// tarnwell-bench: what one frame costs on a busy desktop, against a bare clear of the
// canvas of the same size.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>

#include "busy_world.h"
#include "canvas.h"
#include "paint.h"
#include "world.h"

namespace {

// The world of the last build, restored before each measured step so every step starts
// from the same busy moment.
struct Snapshot {
    std::vector<Flake> flakes;
    std::vector<Ledge> ledges;
    std::mt19937 engine;
    float scanIn, settleIn, spawnCredit, animationTime, nextSanta, santaX;
    bool santaVisible;
};

Snapshot saved;
std::int32_t builtWidth = 0;
std::int32_t builtHeight = 0;

void busyWorld(benchmark::State& state, std::int32_t w, std::int32_t h)
{
    if (builtWidth != w || builtHeight != h) {
        if (!buildBusyWorld(w, h)) {
            state.SkipWithError("the busy world could not be built");
            return;
        }
        builtWidth = w;
        builtHeight = h;
        saved = {flakes, ledges, randomEngine, scanIn, settleIn, spawnCredit, animationTime, nextSanta, santaX,
                 santaVisible};
    }
    flakes = saved.flakes;
    ledges = saved.ledges;
    randomEngine = saved.engine;
    scanIn = saved.scanIn;
    settleIn = saved.settleIn;
    spawnCredit = saved.spawnCredit;
    animationTime = saved.animationTime;
    nextSanta = saved.nextSanta;
    santaX = saved.santaX;
    santaVisible = saved.santaVisible;
}

void describe(benchmark::State& state)
{
    int crashes = 0, snowmen = 0, oncoming = 0, snowy = 0;
    for (const Ledge& l : ledges) {
        crashes += l.oncoming && l.crashTime > 0;
        snowmen += l.snowmanX != 0;
        oncoming += l.oncoming;
        snowy += std::any_of(l.snow.begin(), l.snow.end(), [](float d) { return d >= 0.7f; });
    }
    state.counters["ledges"] = static_cast<double>(ledges.size());
    state.counters["snowy"] = snowy;
    state.counters["flakes"] = static_cast<double>(flakes.size());
    state.counters["crashes"] = crashes;
    state.counters["oncoming"] = oncoming;
    state.counters["snowmen"] = snowmen;
    state.counters["santa"] = santaVisible;
}

void BM_advance(benchmark::State& state)
{
    busyWorld(state, 1920, 1080);
    describe(state);
    for (auto _ : state) {
        state.PauseTiming();
        busyWorld(state, 1920, 1080);
        state.ResumeTiming();
        advance(1 / 30.f);
    }
}
BENCHMARK(BM_advance);

void BM_scan(benchmark::State& state)
{
    busyWorld(state, 1920, 1080);
    for (auto _ : state)
        scanWindows();
    state.counters["ledges"] = static_cast<double>(ledges.size());
}
BENCHMARK(BM_scan);

void BM_paint(benchmark::State& state)
{
    auto w = static_cast<std::int32_t>(state.range(0));
    auto h = static_cast<std::int32_t>(state.range(1));
    busyWorld(state, w, h);
    describe(state);
    std::uint64_t now = 1000000;
    for (auto _ : state) {
        paint(now);
        benchmark::ClobberMemory();
        now += 33;
    }
}

void BM_clear(benchmark::State& state)
{
    auto w = static_cast<std::int32_t>(state.range(0));
    auto h = static_cast<std::int32_t>(state.range(1));
    busyWorld(state, w, h);
    for (auto _ : state) {
        std::fill(pixels, pixels + static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0u);
        benchmark::ClobberMemory();
    }
}

// Each size's paint and clear run one after the other, on the same canvas and under the
// same load from the rest of the machine, so their ratio means something.
BENCHMARK(BM_paint)->Args({1920, 1080});
BENCHMARK(BM_clear)->Args({1920, 1080});
BENCHMARK(BM_paint)->Args({3840, 2160});
BENCHMARK(BM_clear)->Args({3840, 2160});
BENCHMARK(BM_paint)->Args({7680, 2160});
BENCHMARK(BM_clear)->Args({7680, 2160});

}  // namespace

BENCHMARK_MAIN();
