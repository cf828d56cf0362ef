// tarnwell-icon: writes the program icon, an ICO file of PNG images (16, 32, 128 and 256
// pixels), which windres takes as it is. Usage: tarnwell-icon OUTPUT.ico
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "artwork.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// libpng hands over the file in pieces, in order; the io pointer is the vector given to
// png_set_write_fn.
void appendData(png_structp png, png_bytep data, png_size_t size)
{
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + size);
}

bool encodePng(int size, const Bytes& rgba, Bytes& out)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        // Reached with png null or with only info missing; the call copes with both.
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // libpng reports errors by jumping back here, so this must precede the calls that can fail.
    // After a failure, out may hold part of an image.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &out, appendData, nullptr);
    // Fixed settings, so the same picture always gives the same bytes.
    png_set_compression_level(png, 9);
    png_set_filter(png, 0, PNG_ALL_FILTERS);
    png_set_IHDR(png, info, static_cast<png_uint_32>(size), static_cast<png_uint_32>(size), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Rows follow each other without padding, as drawIcon lays them out: at size 16, row 1 starts
    // at byte 64.
    for (int y = 0; y < size; ++y)
        png_write_row(png, rgba.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(size) * 4);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

void put16(Bytes& out, unsigned value)
{
    // ICO numbers are little-endian, so the low byte goes first, and put32 likewise writes its low
    // half first: 70 becomes 46 00 00 00 in hex.
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void put32(Bytes& out, std::uint32_t value)
{
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: tarnwell-icon OUTPUT.ico\n", stderr);
        return 2;
    }
    const int sizes[] = {16, 32, 128, 256};
    // Must equal the number of sizes: the header, the first offset and the entry loop rely on it.
    constexpr unsigned count = 4;

    std::vector<Bytes> images;
    for (int size : sizes) {
        Bytes png;
        // The output is opened only after every image is encoded, so a failure here leaves an
        // existing file untouched.
        if (!encodePng(size, drawIcon(size), png)) {
            std::fputs("tarnwell-icon: PNG encoding failed\n", stderr);
            return 1;
        }
        images.push_back(png);
    }

    // ICONDIR, then one 16-byte entry per image, then the images.
    Bytes file;
    // Reserved word, then type 1 for an icon, then the number of images.
    put16(file, 0);
    put16(file, 1);
    put16(file, count);
    // Offsets count from the start of the file; the first image follows the directory at 6 + 16 *
    // 4 = 70.
    std::uint32_t offset = 6 + 16 * count;
    for (unsigned i = 0; i < count; ++i) {
        file.push_back(static_cast<std::uint8_t>(sizes[i] & 0xFF));  // 0 means 256
        file.push_back(static_cast<std::uint8_t>(sizes[i] & 0xFF));
        file.push_back(0);  // no palette
        file.push_back(0);
        put16(file, 1);   // planes
        put16(file, 32);  // bits per pixel
        put32(file, static_cast<std::uint32_t>(images[i].size()));
        put32(file, offset);
        offset += static_cast<std::uint32_t>(images[i].size());
    }
    // Same order as the entries and no gaps, or the offsets would miss their images.
    for (const Bytes& image : images)
        file.insert(file.end(), image.begin(), image.end());

    std::FILE* out = std::fopen(argv[1], "wb");
    bool written = out && std::fwrite(file.data(), 1, file.size(), out) == file.size();
    // Closing flushes what is still buffered, so a full disk may show only here. The file is
    // closed even after a short write.
    if (out && std::fclose(out) != 0)
        written = false;
    if (!written) {
        std::fprintf(stderr, "tarnwell-icon: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
