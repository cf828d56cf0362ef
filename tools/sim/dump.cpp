/*
 * Prints the world's global state as text: one line of scalars, then a line for each flake and
 * each ledge in container order. The put overloads choose the format by a value's type and write
 * it as " name=value"; floats go through putFloat with enough digits to survive a round trip, so
 * two dumps can be compared as text. Nothing here changes the world.
 */
#include "dump.h"

#include <cstdio>

#include "world.h"

namespace {

// %.9g reads back to the same single-precision value.
void putFloat(std::ostream& out, float value)
{
    // Nine significant digits with sign, point and exponent, such as -1.17549435e-38, take 15
    // characters, so 32 leave room to spare.
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    out << text;
}

void put(std::ostream& out, const char* name, float value)
{
    out << ' ' << name << '=';
    putFloat(out, value);
}

// A bool or a float fits this template as well as its own overload, and on such a tie the plain
// function wins, so just the other types arrive here.
template <typename Integer>
void put(std::ostream& out, const char* name, Integer value)
{
    // The unary plus promotes character-sized integers to int, so they print as numbers and not as
    // characters.
    out << ' ' << name << '=' << +value;
}

void put(std::ostream& out, const char* name, bool value)
{
    out << ' ' << name << '=' << (value ? 1 : 0);
}

void putFloats(std::ostream& out, const float* values, std::size_t count, char separator)
{
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0)
            out << separator;
        putFloat(out, values[i]);
    }
}

}  // namespace

void dumpWorld(std::ostream& out)
{
    out << "world";
    put(out, "animationTime", animationTime);
    put(out, "scanIn", scanIn);
    put(out, "settleIn", settleIn);
    put(out, "spawnCredit", spawnCredit);
    put(out, "nextSanta", nextSanta);
    put(out, "santaVisible", santaVisible);
    put(out, "santaX", santaX);
    put(out, "intensity", intensity);
    put(out, "wind", wind);
    put(out, "width", width);
    put(out, "height", height);
    put(out, "originX", originX);
    put(out, "originY", originY);
    put(out, "flakes", flakes.size());
    put(out, "ledges", ledges.size());
    out << '\n';

    for (const Flake& flake : flakes) {
        const float values[] = {flake.x, flake.y, flake.vx, flake.vy, flake.size};
        out << "flake ";
        putFloats(out, values, 5, ' ');
        out << '\n';
    }

    for (const Ledge& ledge : ledges) {
        out << "ledge";
        put(out, "window", ledge.window);
        out << " rect=" << ledge.rect.left << ',' << ledge.rect.top << ',' << ledge.rect.right << ','
            << ledge.rect.bottom;
        put(out, "left", ledge.left);
        put(out, "right", ledge.right);
        put(out, "surface", ledge.surface);
        put(out, "taskbar", ledge.taskbar);
        put(out, "actorX", ledge.actor.x);
        put(out, "actorWait", ledge.actor.wait);
        put(out, "actorLoad", ledge.actor.load);
        put(out, "actorDirection", ledge.actor.direction);
        put(out, "shoveller", ledge.actor.shoveller);
        put(out, "snowmanX", ledge.snowmanX);
        put(out, "snowmanAge", ledge.snowmanAge);
        put(out, "snowmanCooldown", ledge.snowmanCooldown);
        put(out, "oncoming", ledge.oncoming);
        put(out, "oncomingIn", ledge.oncomingIn);
        put(out, "oncomingX", ledge.oncomingPlough.x);
        put(out, "oncomingLoad", ledge.oncomingPlough.load);
        put(out, "oncomingDirection", ledge.oncomingPlough.direction);
        put(out, "crashTime", ledge.crashTime);
        put(out, "crashX", ledge.crashX);
        put(out, "crashed", ledge.crashed);
        // The snow heights come last and carry no count; a ledge without any ends in a bare
        // "snow=".
        out << " snow=";
        putFloats(out, ledge.snow.data(), ledge.snow.size(), ',');
        out << '\n';
    }
}
