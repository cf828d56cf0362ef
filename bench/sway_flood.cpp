// How many trees sway's window source asks under a flood of window events, from a fake sway
// that answers at once (tests/linux/wayland/fake_sway.h), the source run as the program
// runs it.
//   sway-flood-bench [SECONDS [EVENTS_PER_SECOND]]   (20 and 10000 unless given)
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "clock.h"
#include "fake_sway.h"
#include "sway_windows.h"

int main(int argc, char** argv)
{
    long seconds = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 20;
    long rate = argc > 2 ? std::strtol(argv[2], nullptr, 10) : 10000;
    std::ifstream in(TARNWELL_TREE);
    std::ostringstream tree;
    tree << in.rdbuf();
    std::atomic<long> trees{0}, events{0};
    FakeSway fake(FakeSway::flood(static_cast<int>(rate), tree.str(), trees, events));
    std::string error;
    std::uint64_t start = monotonicMs();
    if (!connectSway(error)) {
        std::fprintf(stderr, "sway-flood-bench: %s\n", error.c_str());
        return 1;
    }
    std::vector<WindowId> scanned;
    followSway([] { return false; }, static_cast<std::uint64_t>(seconds) * 1000, scanned);
    double took = static_cast<double>(monotonicMs() - start) / 1000;
    disconnectSway();
    std::printf("%ld get_tree for %ld events in %.1f s (%zu windows seen)\n", trees.load(), events.load(), took,
                scanned.size());
    return 0;
}
