// The update file's body: any bytes the server sends. They arrive through the check thread's
// 32-byte buffer, read in pieces of any size, and the answer must be the documented one;
// reading past the buffer or the body is caught by AddressSanitizer on exact-size copies.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "build_number.h"

namespace {

// The number the body stands for, worked out another way: digits (with an optional minus)
// and then only line ends, within 32 bits, in fewer than 32 bytes; 0 for anything else.
std::int32_t expected(const std::uint8_t* body, std::size_t size)
{
    if (size >= updateBodySize)
        return 0;
    std::string text(reinterpret_cast<const char*>(body), size);
    std::size_t end = text.find_last_not_of("\r\n");
    text.erase(end == std::string::npos ? 0 : end + 1);
    bool negative = !text.empty() && text[0] == '-';
    std::string digits = text.substr(negative ? 1 : 0);
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos)
        return 0;
    digits.erase(0, digits.find_first_not_of('0'));
    if (digits.size() > 10)
        return 0;
    long long value = digits.empty() ? 0 : std::stoll(digits);
    if (negative)
        value = -value;
    if (value < INT32_MIN || value > INT32_MAX)
        return 0;
    return static_cast<std::int32_t>(value);
}

[[noreturn]] void fail(const char* what, std::int32_t got, std::int32_t want)
{
    std::fprintf(stderr, "%s: parsed %d, expected %d\n", what, got, want);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The first byte sets how much each read hands over (the server's packet sizes).
    if (size == 0)
        return 0;
    unsigned pieces = data[0];
    const std::uint8_t* body = data + 1;
    std::size_t bodySize = size - 1;

    // Exactly as large as the body, so any read beyond it is reported.
    std::vector<char> exact(body, body + bodySize);
    std::int32_t direct = parseBuildNumber(exact.data(), exact.size());
    std::int32_t want = expected(body, bodySize);
    if (direct != want)
        fail("whole body", direct, want);

    // The thread's loop: read into the free rest of a zeroed 32-byte buffer until a read
    // gives nothing or the buffer is full.
    char* buffer = static_cast<char*>(std::calloc(updateBodySize, 1));
    std::size_t total = 0, offered = 0;
    unsigned k = 0;
    while (total < updateBodySize) {
        std::size_t piece = 1 + ((pieces >> (k++ % 8)) & 7u) * 3;
        std::size_t count = std::min({piece, updateBodySize - total, bodySize - offered});
        if (count == 0)
            break;
        std::memcpy(buffer + total, body + offered, count);
        total += count;
        offered += count;
    }
    std::int32_t buffered = parseBuildNumber(buffer, total);
    std::free(buffer);
    if (buffered != want)
        fail("through the read buffer", buffered, want);
    return 0;
}
