/*
 * Blocks every signal around the creation, because a new thread inherits its creator's mask, then
 * restores the caller's own mask.
 */
#include "threads.h"

#include <signal.h>

#include <system_error>

std::thread startThread(std::function<void()> work)
{
    sigset_t all;
    sigset_t previous;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &previous);
    std::thread thread;
    try {
        thread = std::thread(std::move(work));
    } catch (const std::system_error&) {
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return thread;
}
