// A busy desktop for measuring: 60 overlapping windows and a taskbar, snow on every ledge,
// 1000 flakes, ploughs and shovellers under way, snowmen, three crash scenes and Santa.
#pragma once

#include <cstdint>
#include <string>

// The scene script that sets up the desktop and lets it snow for a while.
std::string busyScript(std::int32_t screenWidth, std::int32_t screenHeight);

// Runs the script through the driver and steps on until the scene is as busy as promised;
// afterwards the canvas, the desktop and the world are the driver's. False if it never got
// there.
bool buildBusyWorld(std::int32_t screenWidth, std::int32_t screenHeight);
