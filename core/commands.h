// The world's half of the tray menu commands; the tray adds resuming and the driver calls
// the same functions.
#pragma once

#include <cstdint>

void setLevel(std::int32_t level);  // 1..3
void toggleWind();
void sendSnowploughs();
void sendSanta();
void clearSnow();
