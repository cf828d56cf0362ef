#include "canvas_dump.h"

#include <cstdio>
#include <string>

#include "hosting.h"

bool writeCanvasDump(const char* path)
{
    std::string temporary = std::string(path) + ".part";
    FILE* f = std::fopen(temporary.c_str(), "wb");
    if (!f) {
        std::perror(temporary.c_str());
        return false;
    }
    CanvasView view = canvasView();
    std::fprintf(f, "tarnwell-canvas %d %d %d %d\n", view.width, view.height, view.originX, view.originY);
    std::size_t words =
        view.pixels ? static_cast<std::size_t>(view.width) * static_cast<std::size_t>(view.height) : 0;
    bool written = std::fwrite(view.pixels, 4, words, f) == words;
    written = std::fclose(f) == 0 && written;
    if (!written || std::rename(temporary.c_str(), path) != 0) {
        std::perror(path);
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}
