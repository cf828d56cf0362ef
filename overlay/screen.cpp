// Builds the canvas over the virtual screen and presents it with per-pixel alpha.
#include "screen.h"

#include "canvas.h"
#include "overlay.h"

HDC canvas = nullptr;
HBITMAP bitmap = nullptr;
HBITMAP previousBitmap = nullptr;

void releaseCanvas()
{
    // A bitmap cannot be deleted while it is selected into a context, so the previous one goes
    // back first.
    SelectObject(canvas, previousBitmap);
    DeleteObject(bitmap);
    DeleteDC(canvas);
}

void resize()
{
    if (canvas) {
        releaseCanvas();
        canvas = nullptr;
    }
    // Cleared before setScreen, so the early return leaves no pointer into the deleted bitmap.
    pixels = nullptr;

    std::int32_t x = GetSystemMetrics(SM_XVIRTUALSCREEN);
    std::int32_t y = GetSystemMetrics(SM_YVIRTUALSCREEN);
    std::int32_t w = GetSystemMetrics(SM_CXVIRTUALSCREEN);
    std::int32_t h = GetSystemMetrics(SM_CYVIRTUALSCREEN);
    if (!setScreen(x, y, w, h))
        return;

    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // negative: row 0 is the top row
    info.bmiHeader.biPlanes = 1;
    // At 32 bits a pixel, rows need no padding, so the stride is exactly width words as the core
    // expects.
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;

    canvas = CreateCompatibleDC(nullptr);
    void* bits = nullptr;
    bitmap = canvas ? CreateDIBSection(canvas, &info, DIB_RGB_COLORS, &bits, nullptr, 0) : nullptr;
    if (canvas && bitmap) {
        pixels = static_cast<std::uint32_t*>(bits);
        previousBitmap = static_cast<HBITMAP>(SelectObject(canvas, bitmap));
    } else {
        // Either call may have failed alone, so each handle is released only if it exists; canvas
        // and pixels both end up null.
        if (bitmap)
            DeleteObject(bitmap);
        if (canvas)
            DeleteDC(canvas);
        canvas = nullptr;
    }

    forgetScreenWorld();
    SetWindowPos(overlay, HWND_TOPMOST, originX, originY, width, height, SWP_NOACTIVATE);
}

void presentCanvas()
{
    POINT destination{originX, originY};
    SIZE size{width, height};
    POINT source{0, 0};
    // The constant alpha of 255 leaves the per-pixel alpha as the only transparency, and
    // AC_SRC_ALPHA expects the premultiplied colours the canvas holds.
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    UpdateLayeredWindow(overlay, nullptr, &destination, &size, canvas, &source, 0, &blend, ULW_ALPHA);
}
