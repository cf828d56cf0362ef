// A probe DLL that `wintest` puts into a program answers one question from inside it, on
// the program's UI thread; probe.cpp writes the answer where the driver reads it.
#pragma once

#include <string>

// What the DLL found, as lines of text.
std::wstring probeAnswer();
