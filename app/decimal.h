// Decimal numbers in text that a server or a file hands us. Portable.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// The digits of `text` ('0' to '9' only, at least one) as a number no greater than `limit`;
// nothing for any other byte, an empty text or a larger number.
std::optional<std::uint64_t> parseDecimal(std::string_view text, std::uint64_t limit);
