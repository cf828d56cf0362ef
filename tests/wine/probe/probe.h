// A probe DLL injected by `wintest` answers one question from inside the process it was
// loaded into; probe.cpp writes the answer where the driver reads it.
#pragma once

#include <string>

// What the DLL found, as lines of text.
std::wstring probeAnswer();
