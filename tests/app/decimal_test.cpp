#include "decimal.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace {

// The cases the build number (up to 2^31 below zero) and the settings' "LastUpdateShown"
// (up to 2^32 - 1) meet, and the limit's own edges.
TEST(ParseDecimal, DigitsWithinTheLimit)
{
    constexpr std::uint64_t most = std::numeric_limits<std::uint64_t>::max();
    constexpr std::nullopt_t none = std::nullopt;
    struct Case {
        std::string text;
        std::uint64_t limit;
        std::optional<std::uint64_t> value;
    };
    const Case cases[] = {
        {"8", 2147483647, 8},
        {"007", 2147483647, 7},
        {"0", 0, 0},
        {"1", 0, none},
        {"2147483647", 2147483647, 2147483647},
        {"2147483648", 2147483647, none},
        {"2147483648", 2147483648, 2147483648},
        {"4294967295", 4294967295, 4294967295},
        {"4294967296", 4294967295, none},
        {"42949672950", 4294967295, none},       // one digit more than the limit has
        {"000000000000000000000004294967295", 4294967295, 4294967295},
        {"18446744073709551615", most, most},
        {"18446744073709551616", most, none},  // would wrap a 64-bit value round
        {"18446744073709551615", most - 1, none},
        {std::string(40, '9'), 4294967295, none},
        {"", 4294967295, none},
        {"-1", 4294967295, none},
        {"+1", 4294967295, none},
        {" 8", 4294967295, none},
        {"8 ", 4294967295, none},
        {"8\r", 4294967295, none},
        {"7x", 4294967295, none},
        {"/", 4294967295, none},  // the bytes either side of the digits
        {":", 4294967295, none},
        {std::string("7\0", 2), 4294967295, none},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseDecimal(c.text, c.limit), c.value) << '"' << c.text << "\" limit " << c.limit;
}

}  // namespace
