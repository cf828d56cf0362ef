// tarnwell-sim: drives the snow world and the painter from a scene script, without Windows.
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

#include "demo.h"
#include "script.h"

int main(int argc, char** argv)
{
    // Nothing here mixes C stdio with these streams, so they may buffer on their own.
    std::ios::sync_with_stdio(false);
    if (argc == 3 && std::strcmp(argv[1], "--demo") == 0)
        return runDemo(argv[2]);
    // "--demo" without a directory is refused here, or it would be opened as a script of that
    // name.
    if (argc != 2 || std::strcmp(argv[1], "--demo") == 0) {
        std::cerr << "tarnwell-sim: usage: tarnwell-sim SCRIPT | tarnwell-sim - | tarnwell-sim --demo DIR\n";
        return 2;
    }
    if (std::strcmp(argv[1], "-") == 0)
        return runScript(std::cin, std::cout, std::cerr);
    // Binary mode passes line endings through; runScript strips a trailing carriage return itself.
    std::ifstream script(argv[1], std::ios::binary);
    if (!script) {
        std::cerr << "tarnwell-sim: cannot read script \"" << argv[1] << "\": " << std::strerror(errno) << '\n';
        return 2;
    }
    return runScript(script, std::cout, std::cerr);
}
