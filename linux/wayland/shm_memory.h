// Memory shared with the compositor: a memfd mapped here and offered as one wl_shm pool, out
// of which buffers are cut. Pages never written take no memory.
#pragma once

#include <cstddef>
#include <cstdint>

#include <wayland-client.h>

struct ShmMemory {
    void* memory = nullptr;  // mapped here; zeroed when made
    std::size_t bytes = 0;
    wl_shm_pool* pool = nullptr;
};

// New zeroed memory of `bytes`, offered to the compositor; false (and nothing made) when that
// is more than a pool holds or the system has none.
bool makeShmMemory(ShmMemory& m, std::int64_t bytes);
// Unmaps it and lets go of the pool; the compositor keeps what it still shows.
void freeShmMemory(ShmMemory& m);
// An ARGB buffer of w x h words, rows `stride` words apart, from `offset` bytes into the pool;
// the caller has checked that it lies inside.
wl_buffer* cutBuffer(const ShmMemory& m, std::int64_t offset, std::int32_t w, std::int32_t h, std::int32_t stride);
