/*
 * Writes a header line and the canvas's pixels to a temporary file, which takes the asked name
 * only once every write and the close succeeded. Given shown areas, it writes zeros for the pixels
 * outside them; with none listed, rows go out straight from the canvas. Without pixel memory the
 * header is all there is.
 */
#include "canvas_dump.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "hosting.h"

bool writeCanvasDump(const char* path)
{
    std::string temporary = std::string(path) + ".part";
    FILE* f = std::fopen(temporary.c_str(), "wb");
    if (!f) {
        std::fprintf(stderr, "tarnwell: cannot write the canvas to %s: %s\n", path, std::strerror(errno));
        return false;
    }
    CanvasView view = canvasView();
    const std::vector<Rect>& shown = shownCanvasAreas();
    std::fprintf(f, "tarnwell-canvas %d %d %d %d\n", view.width, view.height, view.originX, view.originY);
    // Row by row; the unseen parts are 0 and not read, which would give them memory.
    bool written = true;
    std::vector<std::uint32_t> row(view.pixels ? static_cast<std::size_t>(view.width) : 0);
    for (std::int32_t y = 0; view.pixels && y < view.height && written; ++y) {
        const std::uint32_t* from = view.pixels + static_cast<std::size_t>(y) * row.size();
        const std::uint32_t* out = from;
        if (!shown.empty()) {
            out = row.data();
            std::fill(row.begin(), row.end(), 0u);
            for (const Rect& a : shown) {
                // Columns are cut to the canvas here and rows by the test on y, so an area
                // reaching past an edge reads nothing outside the pixels.
                std::int32_t left = std::max(a.left, 0), right = std::min(a.right, view.width);
                if (y >= a.top && y < a.bottom && left < right)
                    std::copy(from + left, from + right, row.begin() + left);
            }
        }
        written = std::fwrite(out, 4, row.size(), f) == row.size();
    }
    // The close stands first so that it runs even after a failed write; it can itself fail on data
    // still buffered.
    written = std::fclose(f) == 0 && written;
    if (!written || std::rename(temporary.c_str(), path) != 0) {
        std::fprintf(stderr, "tarnwell: cannot write the canvas to %s: %s\n", path, std::strerror(errno));
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}
