// The window scan and the steps after it on any desktop: window lists with any flags,
// rectangles anywhere in the 32-bit range, thousands of windows, repeated identifiers, any
// screen (none, negative origins), changing between steps, with menu commands and painted
// frames. After every step the world's promises must hold.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "canvas.h"
#include "commands.h"
#include "hosting.h"
#include "invariants.h"
#include "paint.h"
#include "scripted_desktop.h"
#include "world.h"

namespace {

// Mostly modest screens, sometimes extreme origins; the painted area stays small enough for
// thousands of runs.
void changeScreen(FuzzedDataProvider& input)
{
    std::int32_t x = input.ConsumeBool() ? input.ConsumeIntegral<std::int32_t>() : input.ConsumeIntegralInRange(-3000, 3000);
    std::int32_t y = input.ConsumeBool() ? input.ConsumeIntegral<std::int32_t>() : input.ConsumeIntegralInRange(-3000, 3000);
    std::int32_t w = input.ConsumeIntegralInRange(-2, 2400);
    std::int32_t h = input.ConsumeIntegralInRange(-2, 1400);
    setScreenLayout(x, y, w, h, plainCanvas);
}

// v + by, held inside 32 bits.
std::int32_t offset(std::int32_t v, std::int64_t by)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v + by, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

// On or near the canvas most of the time, anywhere in 32 bits otherwise.
std::int32_t coordinate(FuzzedDataProvider& input, std::int32_t origin, std::int32_t extent)
{
    if (input.ConsumeIntegralInRange(0, 7) == 0)
        return input.ConsumeIntegral<std::int32_t>();
    return offset(origin, input.ConsumeIntegralInRange(-200, std::max(extent, 0) + 200));
}

WindowInfo randomWindow(FuzzedDataProvider& input)
{
    WindowInfo w;
    w.id = input.ConsumeIntegralInRange<WindowId>(0, 40);  // few identifiers, so they repeat
    w.taskbar = input.ConsumeIntegralInRange(0, 3) == 0;
    // Each flag is set for about one window in eight.
    auto rarely = [&input] { return input.ConsumeIntegralInRange(0, 7) == 0; };
    w.visible = !rarely();
    w.minimised = rarely();
    w.auxiliary = rarely();
    w.child = rarely();
    w.cloaked = rarely();
    w.self = rarely();
    w.hasRect = !rarely();
    w.hasMonitor = !rarely();
    w.monitorTop = rarely() ? coordinate(input, originY, height) : originY;
    w.rect.left = coordinate(input, originX, width);
    w.rect.top = coordinate(input, originY, height);
    w.rect.right = rarely() ? coordinate(input, originX, width) : offset(w.rect.left, input.ConsumeIntegralInRange(0, 3000));
    w.rect.bottom = rarely() ? coordinate(input, originY, height) : offset(w.rect.top, input.ConsumeIntegralInRange(0, 3000));
    return w;
}

[[noreturn]] void fail(int step, const std::string& broken)
{
    std::fprintf(stderr, "after step %d: %s\n", step, broken.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    resetWorld();
    randomEngine.seed(input.ConsumeIntegral<std::uint32_t>());
    windowSource = serveScriptedDesktop;
    scriptedDesktop.clear();
    changeScreen(input);

    std::size_t count = input.ConsumeIntegralInRange<std::size_t>(0, 60);
    for (std::size_t i = 0; i < count && input.remaining_bytes() > 0; ++i)
        scriptedDesktop.push_back(randomWindow(input));
    // Copies of the list, shifted, make desktops of thousands of windows.
    int copies = input.ConsumeIntegralInRange(0, 50);
    std::size_t original = scriptedDesktop.size();
    for (int c = 1; c <= copies; ++c)
        for (std::size_t i = 0; i < original; ++i) {
            WindowInfo w = scriptedDesktop[i];
            w.id += static_cast<WindowId>(c) * 41;
            if (w.rect.left < std::numeric_limits<std::int32_t>::max() - 8 * c) {
                w.rect.left += 7 * c;
                w.rect.right = w.rect.right < std::numeric_limits<std::int32_t>::max() - 8 * c ? w.rect.right + 7 * c
                                                                                               : w.rect.right;
            }
            scriptedDesktop.push_back(w);
        }

    int steps = input.ConsumeIntegralInRange(1, scriptedDesktop.size() > 500 ? 12 : 200);
    std::uint64_t now = input.ConsumeIntegral<std::uint64_t>();
    int quietLeft = 2;  // so that one input stays within seconds
    for (int s = 1; s <= steps; ++s) {
        switch (input.ConsumeIntegralInRange(0, 15)) {
        case 0: if (!scriptedDesktop.empty()) scriptedDesktop.erase(scriptedDesktop.begin() + static_cast<std::ptrdiff_t>(input.ConsumeIntegralInRange<std::size_t>(0, scriptedDesktop.size() - 1))); break;
        case 1: if (scriptedDesktop.size() < 4000) scriptedDesktop.insert(scriptedDesktop.begin(), randomWindow(input)); break;
        case 2: if (!scriptedDesktop.empty()) scriptedDesktop[input.ConsumeIntegralInRange<std::size_t>(0, scriptedDesktop.size() - 1)].rect.top = coordinate(input, originY, height); break;
        case 3: changeScreen(input); break;
        case 4: sendSnowploughs(); break;
        case 5: sendSanta(); break;
        case 6: clearSnow(); break;
        case 7: setLevel(input.ConsumeIntegralInRange(1, 3)); break;
        case 8: toggleWind(); break;
        default: break;
        }
        // Anything from a tiny frame to the clamp's longest, and past it now and then; or
        // half a minute of a quiet desktop, for what only builds up slowly.
        bool quiet = input.ConsumeIntegralInRange(0, 7) == 0 && scriptedDesktop.size() <= 200 && quietLeft-- > 0;
        float dt = input.ConsumeBool() ? input.ConsumeFloatingPointInRange(0.001f, 0.09f)
                                       : input.ConsumeFloatingPointInRange(0.0001f, 1.0f);
        for (int q = quiet ? 900 : 1; q > 0; --q) {
            advance(quiet ? 1.0f / 30 : dt);
            std::string broken = brokenInvariant();
            if (!broken.empty())
                fail(s, broken);
        }
        now += 33;
        if (pixels && (s % 16 == 0 || s == steps))
            paint(now);
    }
    pixels = nullptr;
    windowSource = nullptr;
    return 0;
}
