/*
 * Folds bytes or whole pixel words into a running 64-bit FNV-1a state, xor first and then
 * multiply, so both the order and the grouping of the input change the result.
 */
#include "digest.h"

#include "canvas.h"

void Digest::add(const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
        h ^= bytes[i];
        h *= Digest::prime;
    }
}

std::uint64_t frameHash()
{
    Digest digest;
    if (pixels)
        digest.add(pixels, static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * sizeof *pixels);
    return digest.h;
}

std::uint64_t canvasFingerprint()
{
    std::uint64_t h = Digest{}.h;
    // Without a canvas the count is 0, so the loop leaves the offset basis.
    std::size_t count = pixels ? static_cast<std::size_t>(width) * static_cast<std::size_t>(height) : 0;
    for (std::size_t i = 0; i < count; ++i) {
        h ^= pixels[i];
        h *= Digest::prime;
    }
    return h;
}
