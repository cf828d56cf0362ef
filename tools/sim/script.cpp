#include "script.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "canvas.h"
#include "commands.h"
#include "digest.h"
#include "dump.h"
#include "hosting.h"
#include "paint.h"
#include "png_file.h"
#include "scripted_desktop.h"
#include "world.h"

namespace {

// Stays as the last backdrop command set it and applies to later paint commands that write a file;
// the printed frame hash ignores it.
bool backdrop = false;

// Scripts name a window's class; the two taskbar classes mark the taskbars.
bool taskbarClass(const std::string& name)
{
    return name == "Shell_TrayWnd" || name == "Shell_SecondaryTrayWnd";
}

// Screens text before the strto functions see it, since they would also take leading blanks, a
// plus sign, hexadecimal or "inf". At least one digit is required: "-" and "." fail, while ".5"
// and "5." pass when fractions are allowed.
bool isDecimal(const std::string& text, bool fraction)
{
    std::size_t i = text.size() > 1 && text[0] == '-' ? 1 : 0;
    bool digits = false;
    bool point = false;
    for (; i < text.size(); ++i) {
        if (text[i] >= '0' && text[i] <= '9')
            digits = true;
        else if (fraction && text[i] == '.' && !point)
            point = true;
        else
            return false;
    }
    return digits;
}

// Parses a whole decimal integer within [low, high]; false when it does not parse or lies outside.
bool parseInteger(const std::string& text, long double low, long double high, std::int64_t& value)
{
    if (!isDecimal(text, false))
        return false;
    // The strto functions set errno on overflow but do not clear it on success, so an old ERANGE
    // would otherwise reject a good number.
    errno = 0;
    // Negative text needs the signed parser, because strtoull would wrap "-1" round to a huge
    // positive value. On the other path the result is cast to a signed 64-bit value, so high must
    // not exceed that type's maximum.
    if (text[0] == '-') {
        long long v = std::strtoll(text.c_str(), nullptr, 10);
        if (errno == ERANGE || v < low)
            return false;
        value = v;
        return v <= high;
    }
    unsigned long long v = std::strtoull(text.c_str(), nullptr, 10);
    if (errno == ERANGE || v > high || static_cast<long double>(v) < low)
        return false;
    value = static_cast<std::int64_t>(v);
    return true;
}

bool parseUnsigned64(const std::string& text, std::uint64_t& value)
{
    // The sign is refused outright, or strtoull would turn "-1" into 18446744073709551615.
    if (!isDecimal(text, false) || text[0] == '-')
        return false;
    errno = 0;
    value = std::strtoull(text.c_str(), nullptr, 10);
    return errno != ERANGE;
}

// One script line; a command that finds it bad records why and returns false.
struct Line {
    std::vector<std::string> fields;
    std::string error;

    // Needs at least one field; runScript skips blank lines before it builds a Line.
    const std::string& command() const { return fields[0]; }
    std::size_t size() const { return fields.size(); }
    const std::string& operator[](std::size_t i) const { return fields[i]; }

    // Returns false in every case, so a command can record the reason and leave in one statement.
    bool fail(const std::string& what)
    {
        error = command() + ": " + what;
        return false;
    }

    // The counts include the command word: expect(2, 3, ...) allows one or two arguments. Call it
    // before reading fields by index, as the indexing has no bounds check.
    bool expect(std::size_t least, std::size_t most, const char* usage)
    {
        return (fields.size() >= least && fields.size() <= most) || fail(std::string("expected ") + usage);
    }

    // Leaves value untouched on failure. The limits must fit Integer, since the cast at the end
    // does not check again.
    template <typename Integer>
    bool integer(std::size_t i, long double low, long double high, const std::string& what, Integer& value)
    {
        std::int64_t v = 0;
        if (!parseInteger(fields[i], low, high, v))
            return fail(what);
        value = static_cast<Integer>(v);
        return true;
    }
};

constexpr long double int32Min = std::numeric_limits<std::int32_t>::min();
constexpr long double int32Max = std::numeric_limits<std::int32_t>::max();
constexpr const char* int32Text = "must be a whole number from -2147483648 to 2147483647";

bool flag(Line& line, const std::string& name, WindowInfo& window)
{
    if (name == "hidden")
        window.visible = false;
    else if (name == "minimised")
        window.minimised = true;
    else if (name == "tool" || name == "noactivate")
        window.auxiliary = true;
    else if (name == "child")
        window.child = true;
    else if (name == "cloaked")
        window.cloaked = true;
    else if (name == "norect")
        window.hasRect = false;
    else if (name == "self")
        window.self = true;
    else if (name == "panel")
        window.panelAtTop = true;
    else if (name == "nomonitor")
        window.hasMonitor = false;
    else if (name.rfind("monitor=", 0) == 0) {
        std::int64_t top = 0;
        if (!parseInteger(name.substr(8), int32Min, int32Max, top))
            return line.fail(std::string("monitor=Y: Y ") + int32Text);
        window.monitorTop = static_cast<std::int32_t>(top);
    } else {
        return line.fail("unknown flag \"" + name + "\"");
    }
    return true;
}

// Builds the record in a local and appends it after the last flag has passed, so a bad line adds
// no window. Appending keeps script order, which makes the first window line the frontmost.
bool addWindow(Line& line)
{
    if (line.size() < 7)
        return line.fail("expected ID CLASS LEFT TOP RIGHT BOTTOM [FLAG ...]");
    WindowInfo window;
    if (!line.integer(1, 1, static_cast<long double>(std::numeric_limits<std::int64_t>::max()),
                      "ID must be a whole number from 1 to 9223372036854775807", window.id))
        return false;
    window.taskbar = taskbarClass(line[2]);
    if (!line.integer(3, int32Min, int32Max, std::string("LEFT ") + int32Text, window.rect.left) ||
        !line.integer(4, int32Min, int32Max, std::string("TOP ") + int32Text, window.rect.top) ||
        !line.integer(5, int32Min, int32Max, std::string("RIGHT ") + int32Text, window.rect.right) ||
        !line.integer(6, int32Min, int32Max, std::string("BOTTOM ") + int32Text, window.rect.bottom))
        return false;
    // Takes the origin as it is now: a later screen command does not alter this window, and
    // "monitor=Y" overrides it.
    window.monitorTop = originY;
    for (std::size_t i = 7; i < line.size(); ++i)
        if (!flag(line, line[i], window))
            return false;
    scriptedDesktop.push_back(std::move(window));
    return true;
}

bool onOff(Line& line, bool& value)
{
    if (!line.expect(2, 2, "on or off"))
        return false;
    if (line[1] != "on" && line[1] != "off")
        return line.fail("expected on or off");
    value = line[1] == "on";
    return true;
}

bool step(Line& line)
{
    if (!line.expect(2, 3, "DT [N]"))
        return false;
    const char* dtText = "dt must be a number in (0, 1]";
    if (!isDecimal(line[1], true))
        return line.fail(dtText);
    float dt = std::strtof(line[1].c_str(), nullptr);
    // The range is tested after rounding to float, so 1.00000001 passes as 1, while a positive
    // number tiny enough to round to 0 is refused.
    if (!(dt > 0 && dt <= 1))
        return line.fail(dtText);
    std::int64_t n = 1;
    if (line.size() == 3 && !line.integer(2, 1, 10000000, "N must be a whole number from 1 to 10000000", n))
        return false;
    for (std::int64_t i = 0; i < n; ++i)
        advance(dt);
    return true;
}

bool paintCommand(Line& line, std::ostream& out)
{
    if (!line.expect(2, 3, "NOW [FILE.png]"))
        return false;
    std::uint64_t now = 0;
    if (!parseUnsigned64(line[1], now))
        return line.fail("NOW must be a whole number from 0 to 18446744073709551615");
    // Checked ahead of painting, because frameHash would still return a plausible number without a
    // canvas.
    if (!pixels)
        return line.fail("there is no canvas (screen W H with W and H above 0 makes one)");
    paint(now);
    char text[40];
    std::snprintf(text, sizeof text, "frame %016llx\n", static_cast<unsigned long long>(frameHash()));
    out << text;
    // The frame line is already out by now, so a failed write ends the script but keeps the hash
    // in the output.
    if (line.size() == 3 && !writePng(line[2], scriptedDesktop, backdrop))
        return line.fail("could not write \"" + line[2] + "\"");
    return true;
}

bool screen(Line& line)
{
    if (!line.expect(3, 5, "W H [X Y]"))
        return false;
    // The range of 3 to 5 fields lets an X without its Y through, so that case is caught apart.
    if (line.size() == 4)
        return line.fail("expected W H [X Y]: give both X and Y or neither");
    std::int32_t w = 0, h = 0, x = 0, y = 0;
    // Zero and negative sizes are accepted and handed on; runScript itself uses 0 by 0 to start
    // without a canvas.
    if (!line.integer(1, int32Min, 16384, "W must be a whole number of at most 16384", w) ||
        !line.integer(2, int32Min, 16384, "H must be a whole number of at most 16384", h))
        return false;
    if (line.size() == 5 && (!line.integer(3, int32Min, int32Max, std::string("X ") + int32Text, x) ||
                             !line.integer(4, int32Min, int32Max, std::string("Y ") + int32Text, y)))
        return false;
    setScreenLayout(x, y, w, h, plainCanvas);
    return true;
}

// A command without fields: checks there are none, then runs it.
bool bare(Line& line, void (*command)())
{
    if (!line.expect(1, 1, "no fields"))
        return false;
    command();
    return true;
}

// Matches the command word exactly, case included. Each branch returns, so the end is reached by
// unknown words alone. Only dump and paint write to out.
bool run(Line& line, std::ostream& out)
{
    const std::string& c = line.command();
    if (c == "seed") {
        std::uint32_t seed = 0;
        if (!line.expect(2, 2, "N") ||
            !line.integer(1, 0, 4294967295.0L, "N must be a whole number from 0 to 4294967295", seed))
            return false;
        randomEngine.seed(seed);
        return true;
    }
    if (c == "screen")
        return screen(line);
    if (c == "desktop")
        return bare(line, [] { scriptedDesktop.clear(); });
    if (c == "window")
        return addWindow(line);
    if (c == "step")
        return step(line);
    if (c == "level") {
        std::int32_t level = 0;
        if (!line.expect(2, 2, "1, 2 or 3") || !line.integer(1, 1, 3, "expected 1, 2 or 3", level))
            return false;
        setLevel(level);
        return true;
    }
    // onOff writes straight into the global, and does so after its checks, so a bad line leaves
    // the old setting.
    if (c == "wind")
        return onOff(line, wind);
    if (c == "send-ploughs")
        return bare(line, sendSnowploughs);
    if (c == "send-santa")
        return bare(line, sendSanta);
    if (c == "clear-snow")
        return bare(line, clearSnow);
    if (c == "dump") {
        if (!line.expect(1, 1, "no fields"))
            return false;
        dumpWorld(out);
        return true;
    }
    if (c == "paint")
        return paintCommand(line, out);
    if (c == "backdrop")
        return onOff(line, backdrop);
    line.error = "unknown command \"" + c + "\"";
    return false;
}

}  // namespace

// Runs of blanks count as one separator and make no empty fields: " step  0.5 " gives "step" and
// "0.5". There is no quoting, so a file name with a blank in it becomes two fields.
std::vector<std::string> splitFields(const std::string& text)
{
    std::vector<std::string> fields;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
            ++i;
        std::size_t start = i;
        while (i < text.size() && text[i] != ' ' && text[i] != '\t')
            ++i;
        // Trailing blanks bring the scan to the end with nothing collected, which must not add an
        // empty field.
        if (i > start)
            fields.push_back(text.substr(start, i - start));
    }
    return fields;
}

int runScript(std::istream& script, std::ostream& out, std::ostream& errors)
{
    // Every run starts from the world of a fresh process: no canvas, an empty desktop.
    resetWorld();
    setScreenLayout(0, 0, 0, 0, plainCanvas);
    scriptedDesktop.clear();
    backdrop = false;
    windowSource = serveScriptedDesktop;
    std::string text;
    // Blank and comment lines are counted too, so the number in a message matches the script's own
    // lines.
    for (long number = 1; std::getline(script, text); ++number) {
        if (!text.empty() && text.back() == '\r')
            text.pop_back();
        std::vector<std::string> fields = splitFields(text);
        // A "#" opens a comment just at the start of the first field; further along it is ordinary
        // text.
        if (fields.empty() || fields[0][0] == '#')
            continue;
        Line line{std::move(fields), {}};
        if (!run(line, out)) {
            // Flushed before the message, so the output of the good lines comes first when both
            // streams share a terminal.
            out.flush();
            errors << "tarnwell-sim: line " << number << ": " << line.error << '\n';
            return 2;
        }
    }
    out.flush();
    return 0;
}
