// The X11 presentation's own cost per frame: finding what changed inside the rectangles a
// frame drew and cleared, with the flakes of a snowfall moving, at the bench's sizes.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "changes.h"

namespace {

// Parallel arrays: x[i] and y[i] are the top-left corner of flake i's square; only y changes
// between frames.
struct Fall {
    std::vector<float> x, y;
};

void BM_findChanges(benchmark::State& state)
{
    auto w = static_cast<std::int32_t>(state.range(0)), h = static_cast<std::int32_t>(state.range(1));
    ChangeFinder finder;
    resetChanges(finder, w, h);
    std::vector<std::uint32_t> canvas(std::size_t(w) * std::size_t(h), 0);
    std::mt19937 random(1);
    // The margin of 6 keeps each 5 by 5 square inside the canvas, which matters because the flake
    // lambda writes without clipping.
    std::uniform_real_distribution<float> across(0, float(w - 6)), down(0, float(h - 6));
    Fall fall;
    for (int i = 0; i < 850; ++i) {
        fall.x.push_back(across(random));
        fall.y.push_back(down(random));
    }
    std::vector<Rect> areas, boxes;
    auto flake = [&](std::size_t i, std::uint32_t colour) {
        auto x = std::int32_t(fall.x[i]), y = std::int32_t(fall.y[i]);
        for (std::int32_t r = y; r < y + 5; ++r)
            for (std::int32_t c = x; c < x + 5; ++c)
                canvas[std::size_t(r) * std::size_t(w) + std::size_t(c)] = colour;
        areas.push_back({x, y, x + 5, y + 5});
    };
    std::size_t boxCount = 0;
    for (auto _ : state) {
        state.PauseTiming();
        areas.clear();
        // Each flake adds two rectangles, its old place zeroed and its new place drawn, so
        // findChanges gets 1700 per frame. They usually overlap: y going 10 to 12.7 to 15.4
        // truncates to rows 10, 12 and 15.
        for (std::size_t i = 0; i < fall.x.size(); ++i) {
            flake(i, 0);
            fall.y[i] += 2.7f;
            // Wrapping here keeps the unclipped writes in bounds: at height 900, y stays below
            // 894, so the last row written is at most 897.
            if (fall.y[i] >= float(h - 6))
                fall.y[i] = 0;
            flake(i, 0xccb4c4cc);
        }
        state.ResumeTiming();
        findChanges(finder, canvas.data(), areas.data(), areas.size(), boxes);
        boxCount += boxes.size();
    }
    // Reported as the mean number of boxes per frame, not the sum.
    state.counters["boxes"] = benchmark::Counter(double(boxCount), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_findChanges)->Args({1600, 900})->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMicrosecond);

}  // namespace
