#include "build_number.h"

std::int32_t parseBuildNumber(const char* body, std::size_t size)
{
    if (size >= updateBodySize)
        return 0;
    while (size > 0 && (body[size - 1] == '\r' || body[size - 1] == '\n'))
        --size;
    std::size_t at = 0;
    bool negative = at < size && body[at] == '-';
    if (negative)
        ++at;
    if (at == size)
        return 0;
    // Accumulate in 64 bits: at most 30 digits reach here, so check the range at each digit.
    std::int64_t value = 0;
    for (; at < size; ++at) {
        char c = body[at];
        if (c < '0' || c > '9')
            return 0;
        value = value * 10 + (c - '0');
        if (value > (negative ? 2147483648LL : 2147483647LL))
            return 0;
    }
    return static_cast<std::int32_t>(negative ? -value : value);
}
