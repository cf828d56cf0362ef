// The world's standing promises, checked after a step by the scene test, the soak and the
// scan fuzzer.
#pragma once

#include <string>

// Empty when every promise holds; otherwise what broke, for the failure message.
std::string brokenInvariant();
