#include "shell_canvas.h"

#include <endian.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "changes.h"
#include "shell_messages.h"

bool presentWholeCanvas = false;
void (*shellFrameAnswered)() = nullptr;

namespace {


int canvasFd = -1;
std::uint32_t* mapped = nullptr;
std::size_t mappedBytes = 0;
std::int32_t canvasWidth = 0, canvasHeight = 0;

sd_bus* frameBus = nullptr;
std::string shell;  // where the frames go; empty while no shell holds the canvas
sd_bus_slot* pendingFrame = nullptr;
bool frameFailed = false;

// The areas a frame drew and cleared are joined as they stand, not searched for what
// changed: the search would triple the program's own cost, and the shell's upload of the
// areas as drawn is already a small part of the whole canvas's.
ChangeFinder joins;
bool sendAll = true;  // the next frame goes whole: a new canvas, or one the shell has not seen
std::vector<Rect> boxes;
std::vector<std::int32_t> quads;

int frameAnswer(sd_bus_message* reply, void*, sd_bus_error*)
{
    pendingFrame = sd_bus_slot_unref(pendingFrame);
    const sd_bus_error* error = sd_bus_message_get_error(reply);
    // A shell that went away answers with an error too; its name's going says the rest.
    if (error != nullptr && !frameFailed && !shell.empty()) {
        std::fprintf(stderr, "tarnwell: the shell refused a frame: %s\n", error->message ? error->message : error->name);
        frameFailed = true;
    } else if (error == nullptr) {
        frameFailed = false;
    }
    if (shellFrameAnswered)
        shellFrameAnswered();
    return 0;
}

bool sendBoxes()
{
    if (boxes.empty())
        return true;
    quads.clear();
    for (const Rect& r : boxes)
        for (std::int32_t v : {r.left, r.top, r.right - r.left, r.bottom - r.top})
            quads.push_back(static_cast<std::int32_t>(htole32(static_cast<std::uint32_t>(v))));
    sd_bus_message* call = nullptr;
    bool sent = sd_bus_message_new_method_call(frameBus, &call, shell.c_str(), shellPath, shellInterface, "Frame") >= 0 &&
                sd_bus_message_append_array(call, 'y', quads.data(), quads.size() * sizeof quads[0]) >= 0 &&
                sd_bus_call_async(frameBus, &pendingFrame, call, frameAnswer, nullptr, 0) >= 0;
    sd_bus_message_unref(call);
    return sent;
}

}  // namespace

std::uint32_t* makeShellCanvas(std::int32_t w, std::int32_t h)
{
    dropShellCanvas();
    std::size_t bytes = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * sizeof(std::uint32_t);
    int fd = memfd_create("tarnwell-canvas", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (fd < 0)
        return nullptr;
    void* memory = MAP_FAILED;
    if (ftruncate(fd, static_cast<off_t>(bytes)) == 0)
        memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    // The shell maps it too: a file shrunk under its mapping would end the shell's reads.
    if (memory == MAP_FAILED || fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL) != 0) {
        if (memory != MAP_FAILED)
            munmap(memory, bytes);
        close(fd);
        return nullptr;
    }
    canvasFd = fd;
    mapped = static_cast<std::uint32_t*>(memory);
    mappedBytes = bytes;
    canvasWidth = w;
    canvasHeight = h;
    resetJoins(joins, w, h);
    joins.price = shellAreaPrice;
    sendAll = true;
    return mapped;
}

void dropShellCanvas()
{
    if (mapped != nullptr)
        munmap(mapped, mappedBytes);
    if (canvasFd >= 0)
        close(canvasFd);
    canvasFd = -1;
    mapped = nullptr;
    mappedBytes = 0;
    canvasWidth = canvasHeight = 0;
    shell.clear();
}

bool passShellCanvas(sd_bus* bus, const char* destination, std::string& error)
{
    shell.clear();
    if (mapped == nullptr) {
        error = "no canvas";
        return false;
    }
    sd_bus_error busError = SD_BUS_ERROR_NULL;
    int r = sd_bus_call_method(bus, destination, shellPath, shellInterface, "SetCanvas", &busError, nullptr, "hiiiii",
                               canvasFd, 0, 0, canvasWidth, canvasHeight, canvasWidth * 4);
    if (r < 0) {
        error = busError.message ? busError.message : std::strerror(-r);
        sd_bus_error_free(&busError);
        return false;
    }
    frameBus = bus;
    shell = destination;
    sendAll = true;
    frameFailed = false;
    return true;
}

void forgetShell()
{
    shell.clear();
    pendingFrame = sd_bus_slot_unref(pendingFrame);
}

void presentShellFrame(const Rect* areas, std::size_t count)
{
    if (mapped == nullptr || shell.empty())
        return;
    if (presentWholeCanvas || sendAll)
        boxes.assign(1, Rect{0, 0, canvasWidth, canvasHeight});
    else
        joinAreas(joins, areas, count, boxes);
    sendAll = !sendBoxes();
}

bool clearShellCanvas()
{
    if (pendingFrame != nullptr)
        return false;
    if (mapped == nullptr || shell.empty())
        return true;
    std::memset(mapped, 0, mappedBytes);
    boxes.assign(1, Rect{0, 0, canvasWidth, canvasHeight});
    sendBoxes();
    sendAll = true;
    return true;
}

bool shellFramePending()
{
    return pendingFrame != nullptr;
}
