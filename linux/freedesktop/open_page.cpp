#include "open_page.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include "threads.h"

extern char** environ;

bool openPage(const std::string& address)
{
    posix_spawnattr_t attributes;
    if (posix_spawnattr_init(&attributes) != 0)
        return false;
    // The loop blocks the signals it reads from a signalfd; the browser must get them as usual.
    sigset_t none;
    sigset_t all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    std::string program = "xdg-open";
    char* argv[] = {program.data(), const_cast<char*>(address.c_str()), nullptr};
    pid_t child = 0;
    int result = posix_spawnp(&child, "xdg-open", nullptr, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    if (result != 0)
        return false;
    std::thread reaper = startThread([child] { waitpid(child, nullptr, 0); });
    if (reaper.joinable())
        reaper.detach();
    else
        waitpid(child, nullptr, WNOHANG);  // a zombie at worst, until the program ends
    return true;
}
