// A presentation's own cost per frame, with the flakes of a snowfall moving, at the bench's
// sizes: the X11 search for what changed inside the rectangles a frame drew and cleared, and
// the GNOME host's joining of those rectangles as they stand.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "changes.h"

namespace {

// 850 flakes of 5 x 5 falling down a canvas; each step clears and redraws them, noting the
// areas as the core does.
struct Fall {
    std::int32_t w, h;
    std::vector<std::uint32_t> canvas;
    std::vector<float> x, y;
    std::vector<Rect> areas;

    Fall(std::int32_t width, std::int32_t height) : w(width), h(height), canvas(std::size_t(w) * std::size_t(h), 0)
    {
        std::mt19937 random(1);
        std::uniform_real_distribution<float> across(0, float(w - 6)), down(0, float(h - 6));
        for (int i = 0; i < 850; ++i) {
            x.push_back(across(random));
            y.push_back(down(random));
        }
    }

    void flake(std::size_t i, std::uint32_t colour)
    {
        auto fx = std::int32_t(x[i]), fy = std::int32_t(y[i]);
        for (std::int32_t r = fy; r < fy + 5; ++r)
            for (std::int32_t c = fx; c < fx + 5; ++c)
                canvas[std::size_t(r) * std::size_t(w) + std::size_t(c)] = colour;
        areas.push_back({fx, fy, fx + 5, fy + 5});
    }

    void step()
    {
        areas.clear();
        for (std::size_t i = 0; i < x.size(); ++i) {
            flake(i, 0);
            y[i] += 2.7f;
            if (y[i] >= float(h - 6))
                y[i] = 0;
            flake(i, 0xccb4c4cc);
        }
    }
};

Fall fallOfTheSize(const benchmark::State& state)
{
    return Fall(static_cast<std::int32_t>(state.range(0)), static_cast<std::int32_t>(state.range(1)));
}

// Times `present(boxes)` on each step of the fall.
template <typename Present>
void timeSteps(benchmark::State& state, Fall& fall, Present present)
{
    std::vector<Rect> boxes;
    std::size_t boxCount = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fall.step();
        state.ResumeTiming();
        present(boxes);
        boxCount += boxes.size();
    }
    state.counters["boxes"] = benchmark::Counter(double(boxCount), benchmark::Counter::kAvgIterations);
}

void BM_findChanges(benchmark::State& state)
{
    Fall fall = fallOfTheSize(state);
    ChangeFinder finder;
    resetChanges(finder, fall.w, fall.h);
    timeSteps(state, fall, [&](std::vector<Rect>& boxes) {
        findChanges(finder, fall.canvas.data(), fall.areas.data(), fall.areas.size(), boxes);
    });
}
BENCHMARK(BM_findChanges)->Args({1600, 900})->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMicrosecond);

void BM_joinAreas(benchmark::State& state)
{
    Fall fall = fallOfTheSize(state);
    ChangeFinder joins;
    resetJoins(joins, fall.w, fall.h);
    joins.price = shellAreaPrice;
    timeSteps(state, fall, [&](std::vector<Rect>& boxes) {
        joinAreas(joins, fall.areas.data(), fall.areas.size(), boxes);
    });
}
BENCHMARK(BM_joinAreas)->Args({1600, 900})->Args({3840, 2160})->Unit(benchmark::kMicrosecond);

}  // namespace
