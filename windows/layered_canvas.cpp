// Builds the canvas over the virtual screen and presents it with per-pixel alpha.
#include "layered_canvas.h"

#include "hosting.h"
#include "overlay_window.h"

HDC canvas = nullptr;

namespace {

HBITMAP bitmap = nullptr;
HBITMAP previousBitmap = nullptr;

}  // namespace

// The previous bitmap goes back in first, because a bitmap should not be deleted while a context
// still holds it.
void releaseCanvas()
{
    SelectObject(canvas, previousBitmap);
    DeleteObject(bitmap);
    DeleteDC(canvas);
}

namespace {

// A CanvasMemory: the bits of a new DIB section selected into a new memory context.
std::uint32_t* makeCanvas(std::int32_t w, std::int32_t h)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h;  // negative: row 0 is the top row
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;

    canvas = CreateCompatibleDC(nullptr);
    void* bits = nullptr;
    // The section owns the memory behind `bits`, so the pointer returned below is valid only until
    // the bitmap is deleted.
    bitmap = canvas ? CreateDIBSection(canvas, &info, DIB_RGB_COLORS, &bits, nullptr, 0) : nullptr;
    if (canvas && bitmap) {
        previousBitmap = static_cast<HBITMAP>(SelectObject(canvas, bitmap));
        return static_cast<std::uint32_t*>(bits);
    }
    if (bitmap)
        DeleteObject(bitmap);
    if (canvas)
        DeleteDC(canvas);
    // Null tells resize() and the window procedure that there is nothing to release.
    canvas = nullptr;
    return nullptr;
}

}  // namespace

void resize()
{
    if (canvas) {
        releaseCanvas();
        canvas = nullptr;
    }
    std::int32_t x = GetSystemMetrics(SM_XVIRTUALSCREEN);
    std::int32_t y = GetSystemMetrics(SM_YVIRTUALSCREEN);
    std::int32_t w = GetSystemMetrics(SM_CXVIRTUALSCREEN);
    std::int32_t h = GetSystemMetrics(SM_CYVIRTUALSCREEN);
    if (setScreenLayout(x, y, w, h, makeCanvas)) {
        CanvasView view = canvasView();
        SetWindowPos(overlay, HWND_TOPMOST, view.originX, view.originY, view.width, view.height, SWP_NOACTIVATE);
    }
}

void presentFrame(const Rect*, std::size_t)
{
    CanvasView view = canvasView();
    POINT destination{view.originX, view.originY};
    SIZE size{view.width, view.height};
    POINT source{0, 0};
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    UpdateLayeredWindow(overlay, nullptr, &destination, &size, canvas, &source, 0, &blend, ULW_ALPHA);
}
