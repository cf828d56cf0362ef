// A small world for tests: a canvas of its own, a seeded engine and a scripted desktop.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "canvas.h"
#include "hosting.h"
#include "scripted_desktop.h"
#include "world.h"

class WorldTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetWorld();
        randomEngine.seed(12345);
        scriptedDesktop.clear();
        windowSource = serveScriptedDesktop;
        screen(1600, 900);
    }

    void TearDown() override
    {
        pixels = nullptr;
        windowSource = nullptr;
    }

    void screen(std::int32_t w, std::int32_t h, std::int32_t x = 0, std::int32_t y = 0)
    {
        setScreenLayout(x, y, w, h, plainCanvas);
    }

    WindowInfo& window(WindowId id, std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                       bool taskbar = false)
    {
        scriptedDesktop.push_back(makeWindow(id, {left, top, right, bottom}, taskbar));
        return scriptedDesktop.back();
    }

    // One scan of the desktop as it stands, as the first phase of a step runs it.
    void scan() { scanWindows(); }

    // A ledge built by hand, as the scan would make it, with its actor waiting.
    Ledge& addLedge(std::int32_t left, std::int32_t right, std::int32_t surface)
    {
        Ledge ledge;
        ledge.window = ledges.size() + 1;
        ledge.rect = {left, surface, right, surface + 200};
        ledge.left = left;
        ledge.right = right;
        ledge.surface = surface;
        ledge.snow.assign(static_cast<std::size_t>((right - left + 6) / 7), 0.0f);
        ledge.actor.x = static_cast<float>(left);
        ledges.push_back(ledge);
        return ledges.back();
    }
};
