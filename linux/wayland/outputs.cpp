/*
 * Turns the compositor's events about each output into the rectangle and scale the overlay lays
 * its canvas out by. Position, size and scale gather in pending fields, and a done event checks
 * and applies them together, so no half-updated rectangle is used. A real change raises
 * outputsChanged, which rebuildLayout clears and acts on.
 */
#include "outputs.h"

#include <algorithm>
#include <cstdint>

#include "xdg-output-unstable-v1-client-protocol.h"

bool outputsChanged = false;

namespace {

// Larger than any real monitor; a bigger logical size is a broken answer.
constexpr std::int32_t largestOutput = 32768;

// The pending rectangle, unless it is empty, larger than any monitor or off the coordinates.
bool pendingRect(const Output& o, Rect& r)
{
    // Checked before the sums below, so an empty size such as 0x1080 never counts as a described
    // output.
    if (o.pendingWidth <= 0 || o.pendingHeight <= 0 || o.pendingWidth > largestOutput ||
        o.pendingHeight > largestOutput)
        return false;
    // Added in 64 bits: x 2147483647 plus width 1920 would overflow 32.
    return fitRect(o.pendingX, o.pendingY, std::int64_t{o.pendingX} + o.pendingWidth,
                   std::int64_t{o.pendingY} + o.pendingHeight, r);
}

void apply(Output& o)
{
    Rect r;
    bool valid = pendingRect(o, r);
    // Kept within 1 to 8, as buffer sizes are multiplied by it: 0 becomes 1, 12 becomes 8.
    std::int32_t scale = std::clamp(o.pendingScale, 1, 8);
    // A done that repeats the known values leaves outputsChanged alone, so it costs no rebuild.
    bool moved = valid && (!o.described || r != o.logical);
    if (moved || scale != o.scale || valid != o.described)
        outputsChanged = true;
    if (valid)
        o.logical = r;
    // After an invalid answer holdLayout skips the output, while logical keeps its last valid
    // rectangle.
    o.described = valid;
    o.scale = scale;
}

// Empty, but needed: libwayland aborts on an event whose listener entry is null.
void geometry(void*, wl_output*, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t, const char*,
              const char*, std::int32_t)
{
}

void mode(void*, wl_output*, std::uint32_t, std::int32_t, std::int32_t, std::int32_t) {}

void outputDone(void* data, wl_output*)
{
    apply(*static_cast<Output*>(data));
}

void outputScale(void* data, wl_output*, std::int32_t factor)
{
    static_cast<Output*>(data)->pendingScale = factor;
}

void outputName(void* data, wl_output*, const char* name)
{
    // Takes effect at once, without waiting for done.
    static_cast<Output*>(data)->name = name;
}

void description(void*, wl_output*, const char*) {}

const wl_output_listener outputListener{geometry, mode, outputDone, outputScale, outputName, description};

void logicalPosition(void* data, zxdg_output_v1*, std::int32_t x, std::int32_t y)
{
    auto* o = static_cast<Output*>(data);
    o->pendingX = x;
    o->pendingY = y;
}

void logicalSize(void* data, zxdg_output_v1*, std::int32_t w, std::int32_t h)
{
    auto* o = static_cast<Output*>(data);
    o->pendingWidth = w;
    o->pendingHeight = h;
}

// Before version 3 the xdg-output sends its own done after its events.
void xdgDone(void* data, zxdg_output_v1*)
{
    apply(*static_cast<Output*>(data));
}

void xdgName(void* data, zxdg_output_v1*, const char* name)
{
    static_cast<Output*>(data)->name = name;
}

void xdgDescription(void*, zxdg_output_v1*, const char*) {}

const zxdg_output_v1_listener xdgOutputListener{logicalPosition, logicalSize, xdgDone, xdgName, xdgDescription};

}  // namespace

void watchOutput(Output& o, zxdg_output_manager_v1* manager)
{
    if (!o.output)
        return;
    // A proxy takes only one listener; the check lets a repeated call add just the xdg-output. The
    // listeners keep the address of o, so it must not move before forgetOutput.
    if (wl_proxy_get_listener(reinterpret_cast<wl_proxy*>(o.output)) == nullptr)
        wl_output_add_listener(o.output, &outputListener, &o);
    if (manager && !o.xdgOutput) {
        o.xdgOutput = zxdg_output_manager_v1_get_xdg_output(manager, o.output);
        zxdg_output_v1_add_listener(o.xdgOutput, &xdgOutputListener, &o);
    }
}

void forgetOutput(Output& o)
{
    if (o.xdgOutput)
        zxdg_output_v1_destroy(o.xdgOutput);
    if (o.output) {
        // Release tells the compositor too; older versions can only drop the client's proxy.
        if (wl_output_get_version(o.output) >= WL_OUTPUT_RELEASE_SINCE_VERSION)
            wl_output_release(o.output);
        else
            wl_output_destroy(o.output);
    }
    o.xdgOutput = nullptr;
    o.output = nullptr;
}
