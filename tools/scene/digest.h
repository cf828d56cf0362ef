// 64-bit FNV-1a: the frame hash of the driver's contract, and a digest of any run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

struct Digest {
    static constexpr std::uint64_t prime = 0x100000001b3ull;
    std::uint64_t h = 0xcbf29ce484222325ull;  // the offset basis

    void add(const void* data, std::size_t size);

    template <typename T>
    void add(const T& value)
    {
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        add(bytes, sizeof bytes);
    }
};

// The canvas bytes in memory order (blue, green, red, alpha per pixel); the offset basis
// when there is no canvas.
std::uint64_t frameHash();

// FNV-1a over the canvas's whole words instead: not the frame hash, but a fingerprint four
// times quicker, for runs of thousands of frames.
std::uint64_t canvasFingerprint();
