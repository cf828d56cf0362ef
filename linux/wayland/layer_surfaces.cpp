#include "layer_surfaces.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "canvas_box.h"
#include "damage.h"
#include "display.h"
#include "hosting.h"
#include "layer_shell.h"
#include "repair.h"
#include "shm_memory.h"

bool presentWholeSurfaces = false;
StackingRules stackingRules = StackingRules::sway;
SurfaceCounts surfaceCounts;
void (*surfaceSized)(const char*, std::int32_t, std::int32_t, std::int32_t) = nullptr;

namespace {

// A spare buffer that no frame needed for this many frames goes: the compositor let go of
// the one shown in time after all.
constexpr int spareKept = 30;

struct ShmBuffer {
    wl_buffer* buffer = nullptr;
    ShmMemory memory;                 // its own; none for a view of the canvas
    std::uint32_t* pixels = nullptr;  // its own memory, repaired from the canvas
    bool busy = false;  // attached and not released yet: the compositor may read it
    DamageGrid stale;   // own memory: changed on the canvas since it was last repaired
};

struct LayerSurface {
    Output* output = nullptr;
    wl_surface* surface = nullptr;
    zwlr_layer_surface_v1* layer = nullptr;
    Rect part;  // the canvas rectangle this surface shows
    std::int32_t width = 0, height = 0, scale = 1;  // of the buffers: logical size and scale
    bool configured = false;
    std::int32_t configuredWidth = 0, configuredHeight = 0;  // the compositor's last size
    bool closed = false;
    // buffers[0] is a view of the canvas where the surface shows its part whole at scale 1,
    // so nothing is copied; else it has memory of its own. buffers[1], its own memory, is
    // made when the compositor still holds buffers[0] as the next frame must go out.
    bool views = false;
    ShmBuffer buffers[2];
    int spareIdle = 0;  // frames since buffers[1] was last committed
    bool noSpare = false;  // buffers[1] could not be made (said): not tried again for this size
    DamageGrid sinceCommit;  // changed since the last commit: the next commit's damage
    wl_callback* frame = nullptr;
};

// The overlay: its surfaces and the canvas they show.
struct LayerOverlay {
    std::vector<std::unique_ptr<LayerSurface>> surfaces;
    ShmMemory canvasMemory;       // the core's canvas, which the compositor reads through views
    Rect canvasBox;               // the layout the canvas covers
    std::vector<Rect> layoutNow;  // the held outputs' rectangles the canvas was made for
    std::vector<Rect> boxes;      // scratch: the rectangles of one repair or commit
    bool hidden = false;
};
LayerOverlay layers;

std::uint32_t* makeCanvas(std::int32_t w, std::int32_t h)
{
    if (!makeShmMemory(layers.canvasMemory, canvasPoolBytes(w, h)))
        return nullptr;
    return static_cast<std::uint32_t*>(layers.canvasMemory.memory);
}

void dropBuffer(ShmBuffer& b)
{
    if (b.buffer)
        wl_buffer_destroy(b.buffer);
    freeShmMemory(b.memory);
    b = ShmBuffer{};
}

void releaseBuffers(LayerSurface& s)
{
    for (ShmBuffer& b : s.buffers)
        dropBuffer(b);
    s.views = false;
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

// A buffer of the surface's size and scale with memory of its own, to be repaired whole.
bool makeOwnBuffer(LayerSurface& s, ShmBuffer& b)
{
    std::int32_t bw = s.width * s.scale, bh = s.height * s.scale;
    if (!makeShmMemory(b.memory, bufferBytes(bw, bh))) {
        std::fprintf(stderr, "tarnwell: no buffer of %dx%d for the surface on %s\n", bw, bh, s.output->name.c_str());
        return false;
    }
    b.buffer = cutBuffer(b.memory, 0, bw, bh, bw);
    wl_buffer_add_listener(b.buffer, &bufferListener, &s);
    b.pixels = static_cast<std::uint32_t*>(b.memory.memory);
    resetDamage(b.stale, s.width, s.height);
    damageAll(b.stale);
    ++surfaceCounts.allocations;
    return true;
}

// buffers[1], made if need be; false when it cannot be (said once).
bool haveSpare(LayerSurface& s)
{
    if (!s.buffers[1].buffer && !s.noSpare)
        s.noSpare = !makeOwnBuffer(s, s.buffers[1]);
    return s.buffers[1].buffer != nullptr;
}

// The surface's buffers for this size and scale, all of it to be shown anew: a view of its
// part of the canvas where that is the whole surface at scale 1, else memory of its own.
bool fitBuffers(LayerSurface& s, std::int32_t width, std::int32_t height, std::int32_t scale)
{
    releaseBuffers(s);
    s.width = width;
    s.height = height;
    s.scale = scale;
    s.noSpare = false;
    resetDamage(s.sinceCommit, width, height);
    damageAll(s.sinceCommit);
    wl_surface_set_buffer_scale(s.surface, scale);
    std::int32_t canvasWidth = layers.canvasBox.right - layers.canvasBox.left,
                 canvasHeight = layers.canvasBox.bottom - layers.canvasBox.top;
    s.views = layers.canvasMemory.memory && scale == 1 && s.part.left >= 0 && s.part.top >= 0 &&
              std::int64_t{s.part.left} + width <= canvasWidth && std::int64_t{s.part.top} + height <= canvasHeight;
    if (s.views) {
        ShmBuffer& view = s.buffers[0];
        view.buffer = cutBuffer(layers.canvasMemory, bufferBytes(s.part.top, canvasWidth) + bufferBytes(s.part.left, 1),
                                width, height, canvasWidth);
        wl_buffer_add_listener(view.buffer, &bufferListener, &s);
        ++surfaceCounts.allocations;
    } else if (!makeOwnBuffer(s, s.buffers[0])) {
        return false;
    }
    if (surfaceSized)
        surfaceSized(s.output->name.c_str(), width * scale, height * scale, scale);
    return true;
}

// Buffers for the compositor's size and the output's scale, unless the surface has them
// already; `anew` on a new canvas.
void fitSurface(LayerSurface& s, bool anew)
{
    if (s.configured && (anew || s.configuredWidth != s.width || s.configuredHeight != s.height ||
                         s.output->scale != s.scale))
        fitBuffers(s, s.configuredWidth, s.configuredHeight, s.output->scale);
}

// Brings the buffer up to date (its own memory from the canvas), damages what changed since
// the last commit and commits it; `paced` asks for a frame callback with it.
void attach(LayerSurface& s, ShmBuffer& b, bool paced)
{
    CanvasView view = canvasView();
    if (b.pixels && view.pixels) {
        damageBoxes(b.stale, layers.boxes);
        for (const Rect& r : layers.boxes)
            repairBox(view.pixels, view.width, view.height, s.part.left, s.part.top, r, b.pixels, s.width * s.scale,
                      s.height * s.scale, s.scale);
        clearDamage(b.stale);
    }
    fewRects(s.sinceCommit, compositorDamageLimit, layers.boxes);
    for (const Rect& r : layers.boxes)
        wl_surface_damage_buffer(s.surface, r.left * s.scale, r.top * s.scale, (r.right - r.left) * s.scale,
                                 (r.bottom - r.top) * s.scale);
    clearDamage(s.sinceCommit);
    wl_surface_attach(s.surface, b.buffer, 0, 0);
    if (paced) {
        s.frame = wl_surface_frame(s.surface);
        wl_callback_add_listener(s.frame, &frameListener, &s);
    }
    wl_surface_commit(s.surface);
    b.busy = true;
    if (&b == &s.buffers[1])
        s.spareIdle = 0;
    ++surfaceCounts.commits;
}

bool shows(const LayerSurface& s)
{
    return s.configured && !s.closed && s.buffers[0].buffer;
}

void commitSurface(LayerSurface& s)
{
    if (!shows(s) || s.frame || !damaged(s.sinceCommit))
        return;
    // The view shows the canvas as it is (the core paints only while the compositor holds no
    // view); buffers of their own take turns.
    ShmBuffer* b = &s.buffers[0];
    if (b->busy && !s.views) {
        b = &s.buffers[1];
        if (!haveSpare(s))
            return;
    }
    if (!b->busy)
        attach(s, *b, true);  // else the release commits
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
    s->configuredWidth = w;
    s->configuredHeight = h;
    // sway repeats a configure of the same size: the buffers stay. A new size tends to come
    // ahead of the output's new description, which may move the output or leave it out: the
    // rebuild, once both are in, fits the buffers.
    if (w != s->width || h != s->height || s->output->scale != s->scale)
        outputsChanged = true;
    else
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
    layers.surfaces.push_back(std::move(s));
}

// A surface on every held output that has none (unless hidden), each showing its part of
// the canvas (`anew`: a new one).
void coverOutputs(bool anew)
{
    for (auto& o : wayland.outputs) {
        bool has = std::any_of(layers.surfaces.begin(), layers.surfaces.end(),
                               [&](const auto& s) { return s->output == o.get(); });
        if (o->described && !o->leftOut && !has && !o->overlayClosed && !layers.hidden)
            createSurface(*o);
    }
    for (auto& s : layers.surfaces) {
        const Rect& o = s->output->logical;
        s->part = Rect{o.left - layers.canvasBox.left, o.top - layers.canvasBox.top, o.right - layers.canvasBox.left,
                       o.bottom - layers.canvasBox.top};
        fitSurface(*s, anew);
        commitSurface(*s);
    }
}

void destroySurfaces()
{
    for (auto& s : layers.surfaces)
        destroySurface(*s);
    layers.surfaces.clear();
}

void sayLeftOut(const Output& o, Hold why)
{
    const Rect& r = o.logical;
    if (why == Hold::tooLarge)
        std::fprintf(stderr, "tarnwell: no snow on output %s: its %dx%d pixels at scale %d are more than a shared memory pool holds\n",
                     o.name.c_str(), r.right - r.left, r.bottom - r.top, o.scale);
    else
        std::fprintf(stderr, "tarnwell: no snow on output %s: at %d,%d it lies too far from the other outputs for one canvas to cover them\n",
                     o.name.c_str(), r.left, r.top);
}

// Decides which described outputs the canvas holds, saying once of each left out why; their
// rectangles, and the box around them.
std::vector<Rect> holdLayout(Rect& box)
{
    std::vector<Output*> described;
    std::vector<OutputPlace> places;
    for (auto& o : wayland.outputs)
        if (o->described && !o->gone) {
            described.push_back(o.get());
            places.push_back({o->logical, o->scale});
        }
    std::vector<Hold> holds;
    box = holdOutputs(places, holds);
    std::vector<Rect> layout;
    for (std::size_t i = 0; i < described.size(); ++i) {
        bool out = holds[i] != Hold::held;
        if (out && !described[i]->leftOut)
            sayLeftOut(*described[i], holds[i]);
        described[i]->leftOut = out;
        if (!out)
            layout.push_back(described[i]->logical);
    }
    return layout;
}

// The core's present: the changed canvas rectangles go into every surface's record, and each
// surface whose frame callback came commits at once; the others commit when theirs comes.
void presentWaylandFrame(const Rect* changed, std::size_t count)
{
    for (auto& s : layers.surfaces) {
        if (!s->buffers[0].buffer)
            continue;
        LayerSurface& surface = *s;
        auto mark = [&](const Rect& r) {
            addDamage(surface.sinceCommit, r);
            for (ShmBuffer& b : surface.buffers)
                if (b.pixels)
                    addDamage(b.stale, r);
        };
        if (presentWholeSurfaces) {
            mark(Rect{0, 0, surface.width, surface.height});
        } else {
            for (std::size_t i = 0; i < count; ++i)
                mark(Rect{changed[i].left - surface.part.left, changed[i].top - surface.part.top,
                          changed[i].right - surface.part.left, changed[i].bottom - surface.part.top});
        }
        ShmBuffer& spare = surface.buffers[1];
        if (spare.buffer && !spare.busy && ++surface.spareIdle >= spareKept)
            dropBuffer(spare);
        commitSurface(surface);
    }
}

}  // namespace

bool rebuildLayout()
{
    outputsChanged = false;
    Rect box;
    std::vector<Rect> layout = holdLayout(box);
    auto dropped = [](const std::unique_ptr<LayerSurface>& s) {
        return s->closed || s->output->gone || s->output->leftOut;
    };
    for (auto& s : layers.surfaces)
        if (dropped(s)) {
            // The compositor closed it on an output that stays: it said no, so no new one.
            s->output->overlayClosed = s->closed;
            destroySurface(*s);
        }
    layers.surfaces.erase(std::remove_if(layers.surfaces.begin(), layers.surfaces.end(), dropped),
                          layers.surfaces.end());
    for (auto& o : wayland.outputs)
        if (o->gone)
            forgetOutput(*o);
    wayland.outputs.erase(std::remove_if(wayland.outputs.begin(), wayland.outputs.end(),
                                         [](const std::unique_ptr<Output>& o) { return o->gone; }),
                          wayland.outputs.end());

    if (layout == layers.layoutNow) {
        coverOutputs(false);
        return canvasView().pixels != nullptr;
    }
    layers.layoutNow = layout;
    // The views look into the old canvas: they go with it (the compositor keeps what it
    // shows until the new ones come).
    for (auto& s : layers.surfaces)
        releaseBuffers(*s);
    freeShmMemory(layers.canvasMemory);
    layers.canvasBox = box;
    present = presentWaylandFrame;
    ++surfaceCounts.layouts;
    setScreenLayout(box.left, box.top, box.right - box.left, box.bottom - box.top, makeCanvas);
    // Outputs of other sizes, or apart, leave parts of the box unseen: memory never touched.
    if (layout.size() > 1) {
        std::vector<Rect> shown;
        for (const Rect& r : layout)
            shown.push_back(Rect{r.left - box.left, r.top - box.top, r.right - box.left, r.bottom - box.top});
        showCanvasAreas(shown);
    }
    coverOutputs(true);
    return canvasView().pixels != nullptr;
}

bool canvasFree()
{
    bool free = true;
    for (auto& s : layers.surfaces) {
        // Without a copy to show instead, the core paints under the compositor's eyes
        // rather than not at all.
        if (!s->views || !s->buffers[0].busy || !shows(*s) || !haveSpare(*s))
            continue;
        free = false;
        // The copy shows what the view shows: the canvas as it is. A commit without damage
        // leaves the compositor with the view (sway and KWin keep their picture of it): a
        // pixel of damage makes it take the copy.
        ShmBuffer& copy = s->buffers[1];
        if (!copy.busy) {
            addDamage(s->sinceCommit, Rect{0, 0, 1, 1});
            attach(*s, copy, false);
        }
    }
    return free;
}

bool surfacesPending()
{
    return std::any_of(layers.surfaces.begin(), layers.surfaces.end(),
                       [](const auto& s) { return s->configured && !s->closed && damaged(s->sinceCommit); });
}

void dropSurfaces()
{
    destroySurfaces();
    freeShmMemory(layers.canvasMemory);
    layers = LayerOverlay{};
    // The core must not paint into the memory that went.
    CanvasView view = canvasView();
    setScreenLayout(view.originX, view.originY, 0, 0, makeCanvas);
}

void hideSurfaces()
{
    layers.hidden = true;
    destroySurfaces();
}

void showSurfaces()
{
    layers.hidden = false;
    coverOutputs(false);
}
