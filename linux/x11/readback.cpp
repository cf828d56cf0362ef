/*
 * Counts frames until the read-back is due, then fetches the overlay window's image from the X
 * server and compares it word by word with the canvas, turning the outcome into an exit code.
 */
#include "readback.h"

#include <cstdio>
#include <cstring>

#include "connection.h"
#include "hosting.h"
#include "overlay_window.h"

long readbackAfter = 0;

namespace {
long framesRun = 0;
}

bool readbackDue()
{
    // With readbackAfter at 3, three calls count and return false; the fourth returns true and
    // leaves framesRun at 3, the number readBack() prints.
    if (readbackAfter <= 0 || framesRun < readbackAfter) {
        ++framesRun;
        return false;
    }
    return true;
}

ReadbackCounts compareReadback(const std::uint8_t* window, const std::uint32_t* canvas, std::size_t words)
{
    ReadbackCounts counts;
    for (std::size_t i = 0; i < words; ++i) {
        std::uint32_t word;
        // The reply is a plain byte array; memcpy takes a word from it without assuming alignment.
        std::memcpy(&word, window + 4 * i, 4);
        counts.differing += word != canvas[i];
        counts.drawn += canvas[i] != 0;
    }
    return counts;
}

int readBack()
{
    CanvasView view = canvasView();
    Reply<xcb_get_image_reply_t> image(xcb_get_image_reply(
        x11.connection,
        xcb_get_image(x11.connection, XCB_IMAGE_FORMAT_Z_PIXMAP, overlayWindow, 0, 0,
                      static_cast<std::uint16_t>(view.width), static_cast<std::uint16_t>(view.height), ~0u),
        nullptr));
    auto words = static_cast<std::size_t>(view.width) * static_cast<std::size_t>(view.height);
    if (!image || static_cast<std::size_t>(xcb_get_image_data_length(image.get())) != words * 4) {
        std::fprintf(stderr, "tarnwell: the window could not be read back\n");
        return 3;
    }
    ReadbackCounts counts = compareReadback(xcb_get_image_data(image.get()), view.pixels, words);
    // drawn tells a real match from two blank pictures, which also give differing=0.
    std::printf("readback frames=%ld differing=%zu drawn=%zu\n", framesRun, counts.differing, counts.drawn);
    return counts.differing == 0 ? 0 : 3;
}
