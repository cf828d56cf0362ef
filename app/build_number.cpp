/*
 * Turns the update body into a signed number by trimming line ends, splitting off the sign and
 * leaving digits and range to parseDecimal.
 */
#include "build_number.h"

#include <string_view>

#include "decimal.h"

std::int32_t parseBuildNumber(const char* body, std::size_t size)
{
    if (size >= updateBodySize)
        return 0;
    while (size > 0 && (body[size - 1] == '\r' || body[size - 1] == '\n'))
        --size;
    std::string_view text(body, size);
    bool negative = !text.empty() && text[0] == '-';
    if (negative)
        text.remove_prefix(1);
    // 32 bits hold one more number below zero than above it.
    std::optional<std::uint64_t> digits = parseDecimal(text, negative ? 2147483648u : 2147483647u);
    if (!digits)
        return 0;
    // Negated in 64 bits because 2147483648, the digits of the lowest value, has no positive
    // 32-bit form.
    auto value = static_cast<std::int64_t>(*digits);
    return static_cast<std::int32_t>(negative ? -value : value);
}
