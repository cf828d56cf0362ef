#include "presentation.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <sys/ipc.h>
#include <sys/mman.h>
#include <sys/shm.h>
#include <sys/socket.h>
#include <unistd.h>

#include <xcb/shm.h>
#include <xcb/xcbext.h>

#include "changes.h"
#include "connection.h"
#include "hosting.h"
#include "overlay_window.h"

bool presentEveryPixel = false;

namespace {

// What the server offers, and what lasts from canvas to canvas.
struct ServerShm {
    bool usable = false;
    bool fds = false;  // MIT-SHM 1.2: a memfd is passed instead of a SysV segment
    std::uint8_t event = 0;
    xcb_gcontext_t gc = 0;
    std::vector<std::uint32_t> staging;  // plain puts' rows, kept between frames
    std::vector<Rect> boxes;
} server;

// The canvas and what is on its way to the window; a new or dropped canvas starts anew.
struct PresentedCanvas {
    xcb_shm_seg_t segment = 0;
    std::uint32_t* mapped = nullptr;  // the shared canvas
    std::size_t mappedBytes = 0;
    bool sysV = false;
    std::vector<std::uint32_t> plain;  // the canvas without shared memory
    std::uint32_t* pixels = nullptr;
    std::int32_t width = 0, height = 0;
    ChangeFinder finder;
    PresentedCopy copy;
    bool pending = false;
    bool roundTrip = false;  // plain puts: pending until the reply to a request sent after them
    std::uint64_t completionSequence = 0;
} canvas;

bool localConnection()
{
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    return getsockname(xcb_get_file_descriptor(x11.connection), reinterpret_cast<sockaddr*>(&address), &length) == 0 &&
           address.ss_family == AF_UNIX;
}

bool attachMemfd(std::size_t bytes)
{
    int fd = memfd_create("tarnwell-canvas", MFD_CLOEXEC);
    if (fd < 0)
        return false;
    void* memory = MAP_FAILED;
    if (ftruncate(fd, static_cast<off_t>(bytes)) == 0)
        memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (memory == MAP_FAILED) {
        close(fd);
        return false;
    }
    canvas.segment = xcb_generate_id(x11.connection);
    // XCB closes the descriptor once it is sent; the mapping stays.
    Reply<xcb_generic_error_t> error(
        xcb_request_check(x11.connection, xcb_shm_attach_fd_checked(x11.connection, canvas.segment, fd, 1)));
    if (error || xcb_connection_has_error(x11.connection)) {
        munmap(memory, bytes);
        return false;
    }
    canvas.mapped = static_cast<std::uint32_t*>(memory);
    canvas.mappedBytes = bytes;
    canvas.sysV = false;
    return true;
}

// The segment is marked for removal as soon as both sides hold it, so not even a crash
// leaves it behind.
bool attachSysV(std::size_t bytes)
{
    int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (id < 0)
        return false;
    void* memory = shmat(id, nullptr, 0);
    if (memory == reinterpret_cast<void*>(-1)) {
        shmctl(id, IPC_RMID, nullptr);
        return false;
    }
    canvas.segment = xcb_generate_id(x11.connection);
    Reply<xcb_generic_error_t> error(xcb_request_check(
        x11.connection, xcb_shm_attach_checked(x11.connection, canvas.segment, static_cast<std::uint32_t>(id), 1)));
    shmctl(id, IPC_RMID, nullptr);
    if (error || xcb_connection_has_error(x11.connection)) {
        shmdt(memory);
        return false;
    }
    canvas.mapped = static_cast<std::uint32_t*>(memory);
    canvas.mappedBytes = bytes;
    canvas.sysV = true;
    return true;
}

void ensureGc()
{
    if (server.gc)
        return;
    server.gc = xcb_generate_id(x11.connection);
    xcb_create_gc(x11.connection, server.gc, overlayWindow, 0, nullptr);
}

void putShared(const Rect& r, bool last)
{
    xcb_void_cookie_t cookie =
        xcb_shm_put_image(x11.connection, overlayWindow, server.gc, static_cast<std::uint16_t>(canvas.width),
                          static_cast<std::uint16_t>(canvas.height), static_cast<std::uint16_t>(r.left),
                          static_cast<std::uint16_t>(r.top), static_cast<std::uint16_t>(r.right - r.left),
                          static_cast<std::uint16_t>(r.bottom - r.top), static_cast<std::int16_t>(r.left),
                          static_cast<std::int16_t>(r.top), 32, XCB_IMAGE_FORMAT_Z_PIXMAP, last ? 1 : 0, canvas.segment, 0);
    if (last) {
        canvas.pending = true;
        canvas.completionSequence = cookie.sequence;
    }
}

// Plain puts are copied into the request, so the canvas is free again at once; each one
// stays under the server's request limit.
void putPlain(const Rect& r)
{
    constexpr std::size_t header = 24;
    std::size_t limit = std::size_t{xcb_get_maximum_request_length(x11.connection)} * 4 - header;
    auto columns = std::min<std::size_t>(static_cast<std::size_t>(r.right - r.left), limit / 4);
    for (std::int32_t x = r.left; x < r.right; x += static_cast<std::int32_t>(columns)) {
        auto w = std::min<std::size_t>(columns, static_cast<std::size_t>(r.right - x));
        std::size_t rows = std::max<std::size_t>(1, limit / (w * 4));
        for (std::int32_t y = r.top; y < r.bottom; y += static_cast<std::int32_t>(rows)) {
            auto h = std::min<std::size_t>(rows, static_cast<std::size_t>(r.bottom - y));
            server.staging.resize(w * h);
            for (std::size_t k = 0; k < h; ++k)
                std::copy_n(canvas.pixels + (static_cast<std::size_t>(y) + k) * static_cast<std::size_t>(canvas.width) +
                                static_cast<std::size_t>(x),
                            w, server.staging.begin() + static_cast<std::ptrdiff_t>(k * w));
            xcb_put_image(x11.connection, XCB_IMAGE_FORMAT_Z_PIXMAP, overlayWindow, server.gc, static_cast<std::uint16_t>(w),
                          static_cast<std::uint16_t>(h), static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), 0,
                          32, static_cast<std::uint32_t>(w * h * 4),
                          reinterpret_cast<const std::uint8_t*>(server.staging.data()));
        }
    }
}

}  // namespace

void startPresentation()
{
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(x11.connection, &xcb_shm_id);
    if (!extension || !extension->present || !localConnection())
        return;
    Reply<xcb_shm_query_version_reply_t> version(
        xcb_shm_query_version_reply(x11.connection, xcb_shm_query_version(x11.connection), nullptr));
    if (!version)
        return;
    server.usable = true;
    // TARNWELL_TEST_SYSV_SHM: the tests' way to take the SysV segment where a memfd would do.
    server.fds = (version->major_version > 1 || (version->major_version == 1 && version->minor_version >= 2)) &&
             !std::getenv("TARNWELL_TEST_SYSV_SHM");
    server.event = extension->first_event;
}

std::uint32_t* makeCanvas(std::int32_t w, std::int32_t h)
{
    auto bytes = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * sizeof(std::uint32_t);
    if (server.usable && ((server.fds && attachMemfd(bytes)) || attachSysV(bytes))) {
        canvas.pixels = canvas.mapped;
    } else {
        canvas.plain.assign(bytes / sizeof(std::uint32_t), 0);
        canvas.pixels = canvas.plain.data();
    }
    canvas.width = w;
    canvas.height = h;
    if (!presentEveryPixel)
        resetChanges(canvas.finder, w, h);
    canvas.copy.sendAll = true;
    ensureGc();
    return canvas.pixels;
}

void dropCanvas()
{
    if (canvas.mapped) {
        xcb_shm_detach(x11.connection, canvas.segment);
        if (canvas.sysV)
            shmdt(canvas.mapped);
        else
            munmap(canvas.mapped, canvas.mappedBytes);
    }
    if (canvas.pending && canvas.roundTrip)
        xcb_discard_reply(x11.connection, static_cast<unsigned>(canvas.completionSequence));
    canvas = PresentedCanvas{};
}

void presentFrame(const Rect* areas, std::size_t count)
{
    if (!canvas.pixels)
        return;
    // Without a ledge the search would find all that was drawn again, at a cache miss a row.
    frameAreas(canvas.finder, canvas.copy, canvas.pixels, canvas.width, canvas.height, areas, count, anyLedge(),
               presentEveryPixel, server.boxes);
    for (std::size_t i = 0; i < server.boxes.size(); ++i) {
        if (canvas.mapped)
            putShared(server.boxes[i], i + 1 == server.boxes.size());
        else
            putPlain(server.boxes[i]);
    }
    if (!canvas.mapped && !server.boxes.empty()) {
        // The server answers in order: once it has, it has taken every put before.
        canvas.completionSequence = xcb_get_input_focus(x11.connection).sequence;
        canvas.pending = canvas.roundTrip = true;
    }
}

void presentAllNext()
{
    canvas.copy.sendAll = true;
}

bool presentPending()
{
    if (canvas.pending && canvas.roundTrip) {
        void* reply = nullptr;
        xcb_generic_error_t* error = nullptr;
        if (xcb_poll_for_reply(x11.connection, static_cast<unsigned>(canvas.completionSequence), &reply, &error)) {
            std::free(reply);
            std::free(error);
            canvas.pending = canvas.roundTrip = false;
        }
    }
    return canvas.pending;
}

bool presentationEvent(const xcb_generic_event_t* event)
{
    if (!server.usable || (event->response_type & 0x7f) != server.event + XCB_SHM_COMPLETION)
        return false;
    // A put to a canvas dropped since then must not release the new canvas's put.
    const auto* completion = reinterpret_cast<const xcb_shm_completion_event_t*>(event);
    if (canvas.mapped && completion->shmseg == canvas.segment && completion->drawable == overlayWindow)
        canvas.pending = false;
    return true;
}

bool presentationError(const xcb_generic_error_t* error)
{
    // A put that failed will never complete: its error stands for the completion.
    if (!canvas.pending || error->full_sequence != (canvas.completionSequence & 0xffffffffu))
        return false;
    canvas.pending = false;
    return true;
}
