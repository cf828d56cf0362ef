// The one setting kept between runs: $XDG_CONFIG_HOME/tarnwell/settings, "LastUpdateShown=N".
#pragma once

#include <cstdint>
#include <string>

// The number in the settings text; 0 when it is missing or not a number that fits.
std::uint32_t lastUpdateShownIn(const std::string& settings);

std::uint32_t lastUpdateShown();
bool storeLastUpdateShown(std::uint32_t build);
