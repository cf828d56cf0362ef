/*
 * Encodes the canvas as a PNG one row at a time. writePng checks the canvas, opens the file and
 * sizes the row buffers, which encode reuses for every row. With a backdrop, drawDesktopRow paints
 * the desktop's row and convertRow lays the canvas over it; without one, convertRow turns
 * premultiplied colour into straight alpha. The canvas globals are read again for each row, so the
 * canvas must keep its size and place during a call.
 */
#include "png_file.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdio>

#include "canvas.h"

namespace {

struct Rgb {
    std::uint8_t r, g, b;
};

constexpr Rgb background{34, 52, 82};
constexpr Rgb windowBody{232, 235, 240};
constexpr Rgb windowBorder{110, 120, 138};
constexpr Rgb taskbarColour{24, 28, 38};
constexpr Rgb taskbarEdge{60, 68, 86};
// Title bars take turns, so neighbouring windows tell apart.
constexpr Rgb titleBars[] = {{58, 96, 150}, {64, 128, 112}, {124, 84, 140}, {150, 96, 58}};
constexpr std::int32_t titleHeight = 26;

bool shown(const WindowInfo& window)
{
    return window.visible && !window.minimised && !window.cloaked && window.hasRect && !window.self;
}

// Row y of the scripted desktop, painted back to front into `row` (width RGB triples).
void drawDesktopRow(const std::vector<WindowInfo>& desktop, std::int32_t y, std::vector<Rgb>& row)
{
    std::fill(row.begin(), row.end(), background);
    // Window rectangles are in screen coordinates and the canvas starts at the origin, so with
    // originX -1600 a left edge of -1500 becomes column 100. The 64-bit arithmetic keeps extreme
    // coordinates from overflowing.
    std::int64_t screenY = std::int64_t{y} + originY;
    for (auto it = desktop.rbegin(); it != desktop.rend(); ++it) {
        const WindowInfo& window = *it;
        const Rect& r = window.rect;
        if (!shown(window) || screenY < r.top || screenY >= r.bottom || r.left >= r.right)
            continue;
        std::int64_t left = std::int64_t{r.left} - originX;
        std::int64_t right = std::int64_t{r.right} - originX;  // exclusive
        std::int64_t x0 = std::max<std::int64_t>(left, 0);
        std::int64_t x1 = std::min<std::int64_t>(right, width);
        if (x0 >= x1)
            continue;
        bool taskbar = window.taskbar;
        // The bottom of a rectangle is exclusive, so the last row is bottom - 1. A taskbar gets an
        // edge along its top alone.
        bool edgeRow = screenY == r.top || (!taskbar && screenY == std::int64_t{r.bottom} - 1);
        // The title bar covers the first 26 rows, the topmost of which the border then takes. The
        // colour follows the id, not the position, so a window keeps it when others come and go:
        // id 13 gives 13 % 4 = 1.
        Rgb fill = taskbar ? taskbarColour
                           : screenY - r.top < titleHeight ? titleBars[window.id % 4] : windowBody;
        Rgb edge = taskbar ? taskbarEdge : windowBorder;
        std::fill(row.begin() + x0, row.begin() + x1, edgeRow ? edge : fill);
        if (!taskbar) {
            // A side border is drawn where the window's true edge lies on the canvas; a window cut
            // off by the canvas gets no border at the cut.
            if (left >= 0)
                row[left] = edge;
            if (right - 1 < width)
                row[right - 1] = edge;
        }
    }
}

std::uint8_t unpremultiply(std::uint32_t channel, std::uint32_t alpha)
{
    // Adding half of alpha rounds to nearest: channel 64 at alpha 128 gives (16320 + 64) / 128 =
    // 128. A channel above its alpha is capped at 255. Alpha must not be 0, which convertRow
    // handles beforehand.
    return static_cast<std::uint8_t>(std::min<std::uint32_t>(255, (channel * 255 + alpha / 2) / alpha));
}

// One canvas row as RGBA bytes, straight alpha or composited over the desktop row.
void convertRow(const std::uint32_t* canvas, const std::vector<Rgb>* under, std::vector<png_byte>& out)
{
    for (std::int32_t x = 0; x < width; ++x) {
        std::uint32_t word = canvas[x];
        std::uint32_t a = word >> 24, r = (word >> 16) & 0xFF, g = (word >> 8) & 0xFF, b = word & 0xFF;
        png_byte* p = &out[static_cast<std::size_t>(x) * 4];
        if (under) {
            // Premultiplied source over an opaque backdrop.
            const Rgb& d = (*under)[x];
            // The source already carries its alpha, so just the backdrop is scaled: src 100 at
            // alpha 128 over 34 gives 100 + (34 * 127 + 127) / 255 = 117.
            auto over = [a](std::uint32_t src, std::uint32_t dst) {
                return static_cast<png_byte>(std::min<std::uint32_t>(255, src + (dst * (255 - a) + 127) / 255));
            };
            p[0] = over(r, d.r);
            p[1] = over(g, d.g);
            p[2] = over(b, d.b);
            p[3] = 255;
        } else if (a == 0) {
            p[0] = p[1] = p[2] = p[3] = 0;
        } else {
            p[0] = unpremultiply(r, a);
            p[1] = unpremultiply(g, a);
            p[2] = unpremultiply(b, a);
            p[3] = static_cast<png_byte>(a);
        }
    }
}

// libpng reports errors by longjmp; everything that must be released lives outside.
bool encode(std::FILE* file, const std::vector<WindowInfo>& desktop, bool backdrop,
            std::vector<png_byte>& bytes, std::vector<Rgb>& under)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    // An error in a later libpng call returns here with setjmp nonzero, so one branch frees the
    // structs for that case and for a failed info allocation.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    // Frames are mostly flat colour; the fastest level keeps a demo's hundreds of frames quick.
    png_set_compression_level(png, 1);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (std::int32_t y = 0; y < height; ++y) {
        if (backdrop)
            drawDesktopRow(desktop, y, under);
        convertRow(pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(width), backdrop ? &under : nullptr,
                   bytes);
        png_write_row(png, bytes.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool writePng(const std::string& path, const std::vector<WindowInfo>& desktop, bool backdrop)
{
    if (!pixels || width <= 0 || height <= 0)
        return false;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    std::vector<png_byte> bytes(static_cast<std::size_t>(width) * 4);
    std::vector<Rgb> under(backdrop ? static_cast<std::size_t>(width) : 0);
    bool ok = encode(file, desktop, backdrop, bytes, under);
    // fclose stands first so that it runs even after a failed encode. Its result counts, because
    // buffered data may fail to reach the disk only then.
    ok = std::fclose(file) == 0 && ok;
    // A partly written file is removed, so a failure leaves no broken PNG behind.
    if (!ok)
        std::remove(path.c_str());
    return ok;
}
