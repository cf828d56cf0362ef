// A canvas of the test's own, with guard words before and after it that must stay
// untouched, and a few ways to read pixel facts out of it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "canvas.h"
#include "hosting.h"
#include "world.h"

class CanvasTest : public ::testing::Test {
protected:
    static constexpr std::size_t guard = 4096;
    static constexpr std::uint32_t guardWord = 0x5A5A5A5A;

    void SetUp() override
    {
        resetWorld();
        present = nullptr;
        useCanvas(240, 160);
    }

    void TearDown() override
    {
        for (std::size_t i = 0; i < guard; ++i) {
            ASSERT_EQ(buffer[i], guardWord) << "written before the canvas";
            ASSERT_EQ(buffer[buffer.size() - 1 - i], guardWord) << "written after the canvas";
        }
        pixels = nullptr;
        width = 0;
        height = 0;
        present = nullptr;
        resetWorld();
    }

    void useCanvas(std::int32_t w, std::int32_t h)
    {
        buffer.assign(guard + static_cast<std::size_t>(w) * h + guard, guardWord);
        std::fill(buffer.begin() + guard, buffer.end() - guard, 0u);
        pixels = buffer.data() + guard;
        width = w;
        height = h;
    }

    // A new screen layout at (0, 0), as a host makes one, on a fresh guarded buffer.
    void layOut(std::int32_t w, std::int32_t h)
    {
        static CanvasTest* test;
        test = this;
        setScreenLayout(0, 0, w, h, [](std::int32_t cw, std::int32_t ch) {
            test->useCanvas(cw, ch);
            return pixels;
        });
    }

    std::uint32_t at(std::int32_t x, std::int32_t y) const { return pixels[y * width + x]; }

    int count(std::uint32_t colour) const
    {
        int n = 0;
        for (std::int32_t i = 0; i < width * height; ++i)
            n += pixels[i] == colour;
        return n;
    }

    int written() const { return width * height - count(0); }

    // Columns of row y that hold colour, as [first, last]; {-1, -1} when none do.
    std::pair<int, int> span(std::int32_t y, std::uint32_t colour) const
    {
        int first = -1, last = -1;
        for (std::int32_t x = 0; x < width; ++x)
            if (at(x, y) == colour) {
                if (first < 0)
                    first = x;
                last = x;
            }
        return {first, last};
    }

    // Rows that hold colour anywhere, as [first, last]; {-1, -1} when none do.
    std::pair<int, int> rows(std::uint32_t colour) const
    {
        int first = -1, last = -1;
        for (std::int32_t y = 0; y < height; ++y)
            if (span(y, colour).first >= 0) {
                if (first < 0)
                    first = y;
                last = y;
            }
        return {first, last};
    }

    std::vector<std::uint32_t> buffer;
};
