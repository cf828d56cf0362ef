#include "canvas_dump.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "canvas.h"

bool writeCanvasDump(const char* path)
{
    std::string temporary = std::string(path) + ".part";
    FILE* f = std::fopen(temporary.c_str(), "wb");
    if (!f) {
        std::fprintf(stderr, "tarnwell: cannot write the canvas to %s: %s\n", path, std::strerror(errno));
        return false;
    }
    std::fprintf(f, "tarnwell-canvas %d %d %d %d\n", width, height, originX, originY);
    // Row by row; the unseen parts are 0 and not read, which would give them memory.
    bool written = true;
    std::vector<std::uint32_t> row(pixels ? static_cast<std::size_t>(width) : 0);
    for (std::int32_t y = 0; pixels && y < height && written; ++y) {
        const std::uint32_t* from = pixels + static_cast<std::size_t>(y) * row.size();
        const std::uint32_t* out = from;
        if (!shownAreas.empty()) {
            out = row.data();
            std::fill(row.begin(), row.end(), 0u);
            for (const Rect& a : shownAreas) {
                std::int32_t left = std::max(a.left, 0), right = std::min(a.right, width);
                if (y >= a.top && y < a.bottom && left < right)
                    std::copy(from + left, from + right, row.begin() + left);
            }
        }
        written = std::fwrite(out, 4, row.size(), f) == row.size();
    }
    written = std::fclose(f) == 0 && written;
    if (!written || std::rename(temporary.c_str(), path) != 0) {
        std::fprintf(stderr, "tarnwell: cannot write the canvas to %s: %s\n", path, std::strerror(errno));
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}
