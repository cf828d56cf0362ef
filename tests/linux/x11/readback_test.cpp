// The read-back's comparison: the window's bytes (in the canvas's byte order, at any
// alignment) against the canvas, word by word.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "readback.h"

namespace {

struct Case {
    const char* what;
    std::vector<std::uint32_t> canvas;
    std::vector<std::uint32_t> window;
    std::size_t differing, drawn;
};

TEST(Readback, CountsDifferingAndDrawnWords)
{
    const std::uint32_t snow = 0xffffffffu, shade = 0x80202040u;
    const Case cases[] = {
        {"nothing drawn, nothing shown", {0, 0, 0}, {0, 0, 0}, 0, 0},
        {"what was drawn is shown", {snow, 0, shade, 0}, {snow, 0, shade, 0}, 0, 2},
        {"a flake the window lost", {snow, 0, shade}, {0, 0, shade}, 1, 2},
        {"a flake the window kept", {0, 0, shade}, {snow, 0, shade}, 1, 1},
        {"only the alpha differs", {shade}, {shade & 0x00ffffffu}, 1, 1},
        {"no words", {}, {}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One byte in, so the window's words are not aligned, as a reply's data need not be.
        std::vector<std::uint8_t> bytes(1 + 4 * c.window.size());
        if (!c.window.empty())
            std::memcpy(bytes.data() + 1, c.window.data(), 4 * c.window.size());
        ReadbackCounts counts = compareReadback(bytes.data() + 1, c.canvas.data(), c.canvas.size());
        EXPECT_EQ(counts.differing, c.differing);
        EXPECT_EQ(counts.drawn, c.drawn);
    }
}

}  // namespace
