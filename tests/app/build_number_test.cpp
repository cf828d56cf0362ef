/*
 * Runs parseBuildNumber over a table of bodies: line ends are dropped only at the end, one leading
 * minus is accepted, and whatever is not a 32-bit decimal number gives 0.
 */
#include "build_number.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ParseBuildNumber, Bodies)
{
    struct Case {
        std::string body;
        std::int32_t value;
    };
    const Case cases[] = {
        {"8\r\n", 8},
        {"7", 7},
        {"12\n\r\n\n", 12},
        {"007", 7},
        {"0", 0},
        {"-3", -3},
        {"-3\r\n", -3},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"2147483648", 0},  // overflow
        {"-2147483649", 0},
        {"99999999999999999999", 0},
        {"", 0},
        {"\r\n", 0},
        {"-", 0},
        {" 7", 0},
        {"7 ", 0},
        {"+7", 0},
        {"7\r\n ", 0},
        {"\r\n7", 0},
        {"7x", 0},
        {"--7", 0},
        {std::string("7\0", 2), 0},
        {"1" + std::string(30, '\n'), 1},  // 31 bytes: still fits
        {"1" + std::string(31, '\n'), 0},  // 32 bytes: too long, whatever they hold
        {std::string(32, '1'), 0},
        {std::string(40, '1'), 0},
    };
    // The size goes in separately, so the two-byte body of a 7 and a NUL arrives whole and is
    // refused at its second byte.
    for (const Case& c : cases)
        EXPECT_EQ(parseBuildNumber(c.body.data(), c.body.size()), c.value) << '"' << c.body << '"';
}

}  // namespace
