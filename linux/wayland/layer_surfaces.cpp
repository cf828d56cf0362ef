#include "layer_surfaces.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include "damage.h"
#include "display.h"
#include "hosting.h"
#include "repair.h"
#include "layer_shell.h"

bool presentWholeSurfaces = false;
StackingRules stackingRules = StackingRules::sway;
SurfaceCounts surfaceCounts;
void (*surfaceSized)(const char*, std::int32_t, std::int32_t, std::int32_t) = nullptr;

namespace {

// Larger than any layout of real monitors: a bigger box is broken geometry, not a canvas.
constexpr std::int64_t largestCanvas = std::int64_t{1} << 28;  // words

struct ShmBuffer {
    wl_buffer* buffer = nullptr;
    std::uint32_t* pixels = nullptr;
    bool busy = false;  // attached and not released yet: the compositor may read it
    DamageGrid stale;   // changed on the canvas since this buffer was last repaired
};

struct LayerSurface {
    Output* output = nullptr;
    wl_surface* surface = nullptr;
    zwlr_layer_surface_v1* layer = nullptr;
    Rect part;  // the canvas rectangle this surface shows
    std::int32_t width = 0, height = 0, scale = 1;  // of the buffers: logical size and scale
    bool configured = false;
    bool closed = false;
    void* memory = nullptr;
    std::size_t bytes = 0;
    ShmBuffer buffers[2];
    DamageGrid sinceCommit;  // changed since the last commit: the next commit's damage
    wl_callback* frame = nullptr;
};

std::vector<std::unique_ptr<LayerSurface>> surfaces;
std::vector<std::uint32_t> canvas;
Rect canvasBox;               // the layout the canvas covers
std::vector<Rect> layoutNow;  // the outputs' rectangles the canvas was made for
std::vector<Rect> boxes;
bool hidden = false;

std::uint32_t* canvasMemory(std::int32_t w, std::int32_t h)
{
    canvas.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
    return canvas.data();
}

void releaseBuffers(LayerSurface& s)
{
    for (ShmBuffer& b : s.buffers) {
        if (b.buffer)
            wl_buffer_destroy(b.buffer);
        b = ShmBuffer{};
    }
    if (s.memory)
        munmap(s.memory, s.bytes);
    s.memory = nullptr;
    s.bytes = 0;
}

void destroySurface(LayerSurface& s)
{
    releaseBuffers(s);
    if (s.frame)
        wl_callback_destroy(s.frame);
    if (s.layer)
        zwlr_layer_surface_v1_destroy(s.layer);
    if (s.surface)
        wl_surface_destroy(s.surface);
    s.frame = nullptr;
    s.layer = nullptr;
    s.surface = nullptr;
}

void commitSurface(LayerSurface& s);

void frameDone(void* data, wl_callback* callback, std::uint32_t)
{
    auto* s = static_cast<LayerSurface*>(data);
    wl_callback_destroy(callback);
    s->frame = nullptr;
    commitSurface(*s);
}

const wl_callback_listener frameListener{frameDone};

void bufferRelease(void* data, wl_buffer* buffer)
{
    auto* s = static_cast<LayerSurface*>(data);
    for (ShmBuffer& b : s->buffers)
        if (b.buffer == buffer)
            b.busy = false;
    commitSurface(*s);
}

const wl_buffer_listener bufferListener{bufferRelease};

// Two buffers of the surface's size and scale in one memfd pool, both to be painted whole.
bool allocateBuffers(LayerSurface& s, std::int32_t width, std::int32_t height, std::int32_t scale)
{
    releaseBuffers(s);
    std::int32_t bw = width * scale, bh = height * scale;
    std::size_t one = static_cast<std::size_t>(bw) * static_cast<std::size_t>(bh) * 4;
    std::size_t bytes = one * 2;
    int fd = memfd_create("tarnwell-surface", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (fd < 0 || ftruncate(fd, static_cast<off_t>(bytes)) != 0) {
        if (fd >= 0)
            close(fd);
        return false;
    }
    void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (memory == MAP_FAILED) {
        close(fd);
        return false;
    }
    // The compositor maps the pool; a shrunk file would make its reads fault.
    fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_SEAL);
    wl_shm_pool* pool = wl_shm_create_pool(wayland.shm, fd, static_cast<std::int32_t>(bytes));
    close(fd);
    s.memory = memory;
    s.bytes = bytes;
    for (int i = 0; i < 2; ++i) {
        ShmBuffer& b = s.buffers[i];
        b.buffer = wl_shm_pool_create_buffer(pool, static_cast<std::int32_t>(one) * i, bw, bh, bw * 4,
                                             WL_SHM_FORMAT_ARGB8888);
        wl_buffer_add_listener(b.buffer, &bufferListener, &s);
        b.pixels = reinterpret_cast<std::uint32_t*>(static_cast<char*>(memory) + one * static_cast<std::size_t>(i));
        resetDamage(b.stale, width, height);
        damageAll(b.stale);
    }
    wl_shm_pool_destroy(pool);  // the buffers keep the memory
    s.width = width;
    s.height = height;
    s.scale = scale;
    resetDamage(s.sinceCommit, width, height);
    damageAll(s.sinceCommit);
    wl_surface_set_buffer_scale(s.surface, scale);
    ++surfaceCounts.allocations;
    if (surfaceSized)
        surfaceSized(s.output->name.c_str(), bw, bh, scale);
    return true;
}

void commitSurface(LayerSurface& s)
{
    if (!s.configured || s.closed || s.frame || !s.memory || !damaged(s.sinceCommit))
        return;
    ShmBuffer* b = !s.buffers[0].busy ? &s.buffers[0] : !s.buffers[1].busy ? &s.buffers[1] : nullptr;
    if (!b)
        return;  // the release of either commits
    std::int32_t bw = s.width * s.scale, bh = s.height * s.scale;
    if (!canvas.empty()) {
        damageBoxes(b->stale, boxes);
        for (const Rect& r : boxes)
            repairBox(canvas.data(), canvasBox.right - canvasBox.left, canvasBox.bottom - canvasBox.top, s.part.left,
                      s.part.top, r, b->pixels, bw, bh, s.scale);
        clearDamage(b->stale);
    }
    fewRects(s.sinceCommit, compositorDamageLimit, boxes);
    for (const Rect& r : boxes)
        wl_surface_damage_buffer(s.surface, r.left * s.scale, r.top * s.scale, (r.right - r.left) * s.scale,
                                 (r.bottom - r.top) * s.scale);
    clearDamage(s.sinceCommit);
    wl_surface_attach(s.surface, b->buffer, 0, 0);
    s.frame = wl_surface_frame(s.surface);
    wl_callback_add_listener(s.frame, &frameListener, &s);
    wl_surface_commit(s.surface);
    b->busy = true;
    ++surfaceCounts.commits;
}

void configure(void* data, zwlr_layer_surface_v1* layer, std::uint32_t serial, std::uint32_t width, std::uint32_t height)
{
    auto* s = static_cast<LayerSurface*>(data);
    zwlr_layer_surface_v1_ack_configure(layer, serial);
    const Rect& o = s->output->logical;
    // Anchored to every edge the compositor chooses both; 0 or absurd means the output's size.
    auto w = static_cast<std::int32_t>(width > 0 && width <= 32768 ? width : static_cast<std::uint32_t>(o.right - o.left));
    auto h = static_cast<std::int32_t>(height > 0 && height <= 32768 ? height : static_cast<std::uint32_t>(o.bottom - o.top));
    s->configured = true;
    // sway repeats a configure of the same size: the buffers stay.
    if ((w != s->width || h != s->height || s->output->scale != s->scale || !s->memory) &&
        !allocateBuffers(*s, w, h, s->output->scale))
        std::fprintf(stderr, "tarnwell: no memory for the surface on %s\n", s->output->name.c_str());
    commitSurface(*s);
}

void closed(void* data, zwlr_layer_surface_v1*)
{
    auto* s = static_cast<LayerSurface*>(data);
    s->closed = true;
    outputsChanged = true;  // the rebuild drops it
}

const zwlr_layer_surface_v1_listener layerListener{configure, closed};

void createSurface(Output& o)
{
    auto s = std::make_unique<LayerSurface>();
    s->output = &o;
    s->surface = wl_compositor_create_surface(wayland.compositor);
    // Menus, popups and notifications stay above the snow, the snow above windows and docks.
    // sway draws a focused window's popups and every layer surface's popups over its top
    // layer (under the overlay one). KWin keeps a surface it takes for a dock on its dock
    // layer whatever layer it asks for: above windows, under notifications and popups, and
    // under the launcher and the panels' other popups, stacked above the docks shown before.
    const char* scope = stackingRules == StackingRules::kwin ? "dock" : "tarnwell";
    s->layer = zwlr_layer_shell_v1_get_layer_surface(wayland.layerShell, s->surface, o.output,
                                                     ZWLR_LAYER_SHELL_V1_LAYER_TOP, scope);
    zwlr_layer_surface_v1_set_anchor(s->layer, ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                                                   ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT | ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
    zwlr_layer_surface_v1_set_size(s->layer, 0, 0);
    zwlr_layer_surface_v1_set_exclusive_zone(s->layer, -1);
    zwlr_layer_surface_v1_set_keyboard_interactivity(s->layer, ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_NONE);
    // Clicks pass through: an empty region, not a null one (null means the whole surface).
    wl_region* nothing = wl_compositor_create_region(wayland.compositor);
    wl_surface_set_input_region(s->surface, nothing);
    wl_region_destroy(nothing);
    zwlr_layer_surface_v1_add_listener(s->layer, &layerListener, s.get());
    wl_surface_commit(s->surface);  // no buffer: asks for the first configure
    surfaces.push_back(std::move(s));
}

// A surface on every described output that has none (unless hidden), each showing its part
// of the layout's box.
void coverOutputs()
{
    for (auto& o : wayland.outputs) {
        bool has = std::any_of(surfaces.begin(), surfaces.end(), [&](const auto& s) { return s->output == o.get(); });
        if (o->described && !has && !o->overlayClosed && !hidden)
            createSurface(*o);
    }
    Rect box = layoutBounds(wayland.outputs);
    for (auto& s : surfaces) {
        const Rect& o = s->output->logical;
        s->part = Rect{o.left - box.left, o.top - box.top, o.right - box.left, o.bottom - box.top};
        if (s->configured && s->output->scale != s->scale)
            allocateBuffers(*s, s->width, s->height, s->output->scale);
    }
}

void destroySurfaces()
{
    for (auto& s : surfaces)
        destroySurface(*s);
    surfaces.clear();
}

}  // namespace

bool rebuildLayout()
{
    outputsChanged = false;
    auto dropped = [](const std::unique_ptr<LayerSurface>& s) { return s->closed || s->output->gone; };
    for (auto& s : surfaces)
        if (dropped(s)) {
            // The compositor closed it on an output that stays: it said no, so no new one.
            s->output->overlayClosed = s->closed;
            destroySurface(*s);
        }
    surfaces.erase(std::remove_if(surfaces.begin(), surfaces.end(), dropped), surfaces.end());
    for (auto& o : wayland.outputs)
        if (o->gone)
            forgetOutput(*o);
    wayland.outputs.erase(std::remove_if(wayland.outputs.begin(), wayland.outputs.end(),
                                         [](const std::unique_ptr<Output>& o) { return o->gone; }),
                          wayland.outputs.end());

    std::vector<Rect> layout;
    for (auto& o : wayland.outputs)
        if (o->described)
            layout.push_back(o->logical);
    coverOutputs();
    Rect box = layoutBounds(wayland.outputs);
    if (layout == layoutNow)
        return !canvas.empty();
    layoutNow = layout;
    std::int64_t words = area(box);
    if (words > largestCanvas) {
        std::fprintf(stderr, "tarnwell: the outputs' layout is too large for a canvas (%dx%d)\n", box.right - box.left,
                     box.bottom - box.top);
        box = Rect{};
    }
    canvas.clear();
    canvasBox = box;
    present = presentWaylandFrame;
    ++surfaceCounts.layouts;
    return setScreenLayout(box.left, box.top, box.right - box.left, box.bottom - box.top, canvasMemory);
}

void presentWaylandFrame(const Rect* changed, std::size_t count)
{
    for (auto& s : surfaces) {
        if (!s->memory)
            continue;
        LayerSurface& surface = *s;
        auto mark = [&](const Rect& r) {
            addDamage(surface.sinceCommit, r);
            addDamage(surface.buffers[0].stale, r);
            addDamage(surface.buffers[1].stale, r);
        };
        if (presentWholeSurfaces) {
            mark(Rect{0, 0, surface.width, surface.height});
        } else {
            for (std::size_t i = 0; i < count; ++i)
                mark(Rect{changed[i].left - surface.part.left, changed[i].top - surface.part.top,
                          changed[i].right - surface.part.left, changed[i].bottom - surface.part.top});
        }
        commitSurface(surface);
    }
}

bool surfacesPending()
{
    return std::any_of(surfaces.begin(), surfaces.end(),
                       [](const auto& s) { return s->configured && !s->closed && damaged(s->sinceCommit); });
}

void dropSurfaces()
{
    destroySurfaces();
    canvas.clear();
    layoutNow.clear();
}

void hideSurfaces()
{
    hidden = true;
    destroySurfaces();
}

void showSurfaces()
{
    hidden = false;
    coverOutputs();
}
