// The published build number, read from the update file's body. Portable.
#pragma once

#include <cstddef>
#include <cstdint>

#include "version.h"

inline constexpr std::int32_t buildNumber = TARNWELL_BUILD_NUMBER;  // this program's own build

// The body buffer: a body that fills it is too long for a build number.
inline constexpr std::size_t updateBodySize = 32;

// The decimal number (an optional '-' then digits) followed only by CR/LF bytes; 0 for
// anything else, for an overflow and for a body of updateBodySize bytes or more.
std::int32_t parseBuildNumber(const char* body, std::size_t size);
