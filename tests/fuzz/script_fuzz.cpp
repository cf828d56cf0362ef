// The driver's script parser and runner on any text: it either runs the whole script
// (exit 0, nothing on the error stream) or stops at a bad line (exit 2, one message naming
// the line). Scripts that would run for long or write files are set aside unrun: a step
// total above a bound, a canvas of more than four million pixels, a paint with a file.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "script.h"

namespace {

constexpr std::uint64_t mostSteps = 20000;
constexpr std::uint64_t mostPixels = std::uint64_t{1} << 22;

// The number a field stands for, held at 2^30 (more than the driver accepts anywhere it
// matters here); 0 when it is no plain whole number (the driver then rejects the line, or
// reads a negative one).
std::uint64_t magnitude(const std::string& field)
{
    constexpr std::uint64_t most = std::uint64_t{1} << 30;
    std::size_t at = field.find_first_not_of('0');
    if (at == std::string::npos || field.find_first_not_of("0123456789") != std::string::npos)
        return 0;
    return field.size() - at > 10 ? most : std::min<std::uint64_t>(most, std::strtoull(field.c_str() + at, nullptr, 10));
}

bool tooCostly(const std::string& script)
{
    std::uint64_t steps = 0;
    std::istringstream lines(script);
    std::string line;
    while (std::getline(lines, line)) {
        std::vector<std::string> f = splitFields(line);
        if (f.empty())
            continue;
        if (f[0] == "step")
            steps += f.size() >= 3 ? magnitude(f[2]) : 1;
        else if (f[0] == "screen" && f.size() >= 3 && magnitude(f[1]) * magnitude(f[2]) > mostPixels)
            return true;
        else if (f[0] == "paint" && f.size() >= 3)
            return true;
        if (steps > mostSteps)
            return true;
    }
    return false;
}

[[noreturn]] void fail(const std::string& what, const std::string& errors)
{
    std::fprintf(stderr, "%s; error stream: \"%s\"\n", what.c_str(), errors.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string script(reinterpret_cast<const char*>(data), size);
    if (tooCostly(script))
        return -1;
    std::istringstream in(script);
    std::ostringstream out, errors;
    int code = runScript(in, out, errors);
    std::string message = errors.str();
    if (code == 0) {
        if (!message.empty())
            fail("exit 0 with a message", message);
        return 0;
    }
    if (code != 2)
        fail("exit " + std::to_string(code), message);
    // One line: "tarnwell-sim: line N: what is wrong".
    const std::string prefix = "tarnwell-sim: line ";
    std::size_t digits = message.find_first_not_of("0123456789", prefix.size());
    if (message.compare(0, prefix.size(), prefix) != 0 || digits == prefix.size() || digits == std::string::npos ||
        message.compare(digits, 2, ": ") != 0 || message.size() <= digits + 2 || message.back() != '\n' ||
        message.find('\n') != message.size() - 1)
        fail("exit 2 without exactly one message naming the line", message);
    return 0;
}
