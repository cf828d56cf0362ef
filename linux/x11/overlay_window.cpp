/*
 * Makes the click-through ARGB window that covers the screen, and shows, hides, resizes and
 * destroys it. createOverlay needs the screen and atoms that connectDisplay fills, and leaves the
 * window unmapped until mapOverlay. The requests are sent without waiting for their outcome, so
 * the ids and the mapped flag kept here record what was asked for, not what the server confirmed.
 */
#include "overlay_window.h"

#include <cstdio>
#include <cstring>

#include <xcb/shape.h>
#include <xcb/xcb_icccm.h>
#include <xcb/xfixes.h>

#include "connection.h"

xcb_window_t overlayWindow = XCB_NONE;

namespace {

bool overlayMapped = false;
xcb_colormap_t colormap = 0;

// The canvas's words are 0xAARRGGBB in this machine's byte order.
xcb_visualid_t argbVisual()
{
    const xcb_setup_t* setup = xcb_get_setup(x11.connection);
    // The lowest byte of 1 comes first in memory only on a little-endian machine.
    bool littleEndian = [] {
        std::uint32_t probe = 1;
        unsigned char first;
        std::memcpy(&first, &probe, 1);
        return first == 1;
    }();
    // With the other byte order the server would read the canvas's words with their channels
    // reversed, so such a server is refused.
    if (setup->image_byte_order != (littleEndian ? XCB_IMAGE_ORDER_LSB_FIRST : XCB_IMAGE_ORDER_MSB_FIRST))
        return 0;
    // Depth alone does not fix the storage size; 32 bits per pixel makes one canvas word exactly
    // one pixel.
    bool format = false;
    for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem; xcb_format_next(&it))
        if (it.data->depth == 32 && it.data->bits_per_pixel == 32)
            format = true;
    if (!format)
        return 0;
    // The masks place red, green and blue in the low 24 bits, which leaves the top byte of a
    // depth-32 pixel for alpha.
    for (auto depth = xcb_screen_allowed_depths_iterator(x11.screen); depth.rem; xcb_depth_next(&depth)) {
        if (depth.data->depth != 32)
            continue;
        for (auto v = xcb_depth_visuals_iterator(depth.data); v.rem; xcb_visualtype_next(&v))
            if (v.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR && v.data->red_mask == 0xff0000 &&
                v.data->green_mask == 0xff00 && v.data->blue_mask == 0xff)
                return v.data->visual_id;
    }
    // No visual has the id 0, so it stands for failure.
    return 0;
}

// An empty input region lets every pointer event through; the region None would give the
// window its full input shape back.
bool passClicksThrough()
{
    const xcb_query_extension_reply_t* fixes = xcb_get_extension_data(x11.connection, &xcb_xfixes_id);
    const xcb_query_extension_reply_t* shape = xcb_get_extension_data(x11.connection, &xcb_shape_id);
    if (!fixes || !fixes->present || !shape || !shape->present)
        return false;
    // XFixes expects a client to state its version before its other requests, so this also serves
    // the later selection watch. Regions arrived with version 2.
    Reply<xcb_xfixes_query_version_reply_t> version(
        xcb_xfixes_query_version_reply(x11.connection, xcb_xfixes_query_version(x11.connection, 5, 0), nullptr));
    if (!version || version->major_version < 2)
        return false;
    xcb_xfixes_region_t region = xcb_generate_id(x11.connection);
    xcb_xfixes_create_region(x11.connection, region, 0, nullptr);
    xcb_xfixes_set_window_shape_region(x11.connection, overlayWindow, XCB_SHAPE_SK_INPUT, 0, 0, region);
    // The window keeps its input shape after the region is destroyed, as the server has already
    // applied it.
    xcb_xfixes_destroy_region(x11.connection, region);
    return true;
}

}  // namespace

bool createOverlay()
{
    xcb_visualid_t visual = argbVisual();
    if (!visual) {
        std::fprintf(stderr, "tarnwell: this X server has no 32-bit TrueColor visual; Tarnwell cannot run here\n");
        return false;
    }
    colormap = xcb_generate_id(x11.connection);
    xcb_create_colormap(x11.connection, XCB_COLORMAP_ALLOC_NONE, colormap, x11.screen->root, visual);

    // A depth-32 window on a depth-24 root needs its own colormap and border pixel, else
    // the server answers BadMatch.
    overlayWindow = xcb_generate_id(x11.connection);
    // The values must follow the mask's bits from lowest to highest, whatever order the flags are
    // written in: background 0 (fully transparent), border 0, override-redirect 1, events,
    // colormap. Override-redirect keeps the window manager from placing or framing the window.
    std::uint32_t values[] = {0, 0, 1, XCB_EVENT_MASK_EXPOSURE, colormap};
    xcb_create_window(
        x11.connection, 32, overlayWindow, x11.screen->root, 0, 0, x11.screen->width_in_pixels,
        x11.screen->height_in_pixels, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, visual,
        XCB_CW_BACK_PIXEL | XCB_CW_BORDER_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK | XCB_CW_COLORMAP,
        values);
    // The window and colormap already exist here; the server releases them when the caller
    // disconnects.
    if (!passClicksThrough()) {
        std::fprintf(stderr, "tarnwell: the X server cannot pass clicks through a window (XFixes 2 and SHAPE)\n");
        return false;
    }

    // WM_CLASS holds two strings, each ended by a null. sizeof counts both, 9 + 9 = 18 bytes,
    // where strlen would stop after the first 8.
    static const char wmClass[] = "tarnwell\0Tarnwell";
    xcb_icccm_set_wm_class(x11.connection, overlayWindow, sizeof wmClass, wmClass);
    xcb_icccm_set_wm_name(x11.connection, overlayWindow, XCB_ATOM_STRING, 8, 8, "Tarnwell");
    xcb_ewmh_set_wm_window_type(&x11.ewmh, overlayWindow, 1, &x11.ewmh._NET_WM_WINDOW_TYPE_NOTIFICATION);
    // Compositors that draw shadows would otherwise shade the whole screen under it.
    std::uint32_t noShadow = 0;
    xcb_change_property(x11.connection, XCB_PROP_MODE_REPLACE, overlayWindow, x11.atoms.comptonShadow,
                        XCB_ATOM_CARDINAL, 32, 1, &noShadow);
    return true;
}

void destroyOverlay()
{
    // The window goes before the colormap it uses. Zeroed ids make a second call send nothing.
    if (overlayWindow)
        xcb_destroy_window(x11.connection, overlayWindow);
    if (colormap)
        xcb_free_colormap(x11.connection, colormap);
    overlayWindow = 0;
    colormap = 0;
    overlayMapped = false;
}

void mapOverlay()
{
    if (overlayMapped)
        return;
    xcb_map_window(x11.connection, overlayWindow);
    overlayMapped = true;
}

void unmapOverlay()
{
    if (!overlayMapped)
        return;
    xcb_unmap_window(x11.connection, overlayWindow);
    overlayMapped = false;
}

void fitOverlay(std::uint16_t width, std::uint16_t height)
{
    // Again in the order of the mask's bits: x, y, width, height. The position 0, 0 keeps window
    // and root coordinates the same.
    std::uint32_t values[] = {0, 0, width, height};
    xcb_configure_window(x11.connection, overlayWindow,
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                         values);
}
