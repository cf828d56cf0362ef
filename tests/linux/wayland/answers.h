// What the window source tests share: the captured answers and the ids of the records.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "world.h"

// A captured answer from fixtures/.
inline std::string fixture(const char* name)
{
    std::ifstream in(std::string(TARNWELL_FIXTURES) + "/" + name);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline std::vector<WindowId> idsOf(const std::vector<WindowInfo>& windows)
{
    std::vector<WindowId> ids;
    for (const WindowInfo& w : windows)
        ids.push_back(w.id);
    return ids;
}
