/*
 * Runs work on a detached thread, reporting failure as false instead of an exception.
 */
#include "threads.h"

#include <signal.h>

#include <system_error>
#include <thread>

bool startThread(std::function<void()> work)
{
    sigset_t all;
    sigset_t previous;
    sigfillset(&all);
    // A new thread inherits its creator's mask, so the block must come before it is created.
    pthread_sigmask(SIG_BLOCK, &all, &previous);
    bool started = true;
    try {
        std::thread(std::move(work)).detach();
    } catch (const std::system_error&) {
        started = false;
    }
    // Reached on failure too, so the caller gets its own mask back.
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return started;
}
