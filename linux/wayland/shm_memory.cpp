/*
 * Sizes a memfd, maps it and hands the same descriptor to the compositor as a pool, so pixels
 * written through the mapping reach buffers cut from it without copying.
 */
#include "shm_memory.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include "canvas_box.h"
#include "display.h"

bool makeShmMemory(ShmMemory& m, std::int64_t bytes)
{
    // Overwrites without releasing: memory still held in m must go through freeShmMemory first.
    m = ShmMemory{};
    if (bytes <= 0 || bytes > largestPool)
        return false;
    int fd = memfd_create("tarnwell-canvas", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (fd < 0 || ftruncate(fd, static_cast<off_t>(bytes)) != 0) {
        if (fd >= 0)
            close(fd);
        return false;
    }
    void* memory = mmap(nullptr, static_cast<std::size_t>(bytes), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (memory == MAP_FAILED) {
        close(fd);
        return false;
    }
    // The compositor maps the pool; a shrunk file would make its reads fault.
    fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_SEAL);
    m.pool = wl_shm_create_pool(wayland.shm, fd, static_cast<std::int32_t>(bytes));
    // The mapping and the queued request, which holds its own duplicate, both outlive this
    // descriptor.
    close(fd);
    m.memory = memory;
    m.bytes = static_cast<std::size_t>(bytes);
    return true;
}

void freeShmMemory(ShmMemory& m)
{
    if (m.pool)
        wl_shm_pool_destroy(m.pool);
    if (m.memory)
        munmap(m.memory, m.bytes);
    // Cleared so that a second call does nothing.
    m = ShmMemory{};
}

wl_buffer* cutBuffer(const ShmMemory& m, std::int64_t offset, std::int32_t w, std::int32_t h, std::int32_t stride)
{
    // Wayland wants the stride in bytes: 1920 words become 7680.
    return wl_shm_pool_create_buffer(m.pool, static_cast<std::int32_t>(offset), w, h, stride * 4,
                                     WL_SHM_FORMAT_ARGB8888);
}
