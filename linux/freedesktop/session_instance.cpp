/*
 * Takes a bus name that one process can own at a time, and uses that ownership to tell a first
 * start from a second. The owner exports a Quit method under the same name, and a later process
 * calls it to end the owner's loop. The quit path runs in a fixed order: open the bus, wait until
 * it is ready, call Quit, close the bus.
 */
#include "session_instance.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "bus.h"
#include "clock.h"
#include "loop.h"

namespace {

constexpr const char* instanceName = "org.tarnwell.Tarnwell";
constexpr const char* instancePath = "/org/tarnwell/Tarnwell";

sd_bus_slot* instanceSlot = nullptr;

int quitCalled(sd_bus_message* message, void*, sd_bus_error*)
{
    quitLoop();
    return sd_bus_reply_method_return(message, "");
}

const sd_bus_vtable instanceTable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("Quit", "", "", quitCalled, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_VTABLE_END,
};

}  // namespace

bool busAnswers(sd_bus* bus)
{
    std::uint64_t deadline = monotonicMs() + startDeadline;
    for (;;) {
        int ready = sd_bus_is_ready(bus);
        if (ready > 0)
            return true;
        // A negative readiness result skips processing and shares the error branch below.
        int result = ready < 0 ? ready : sd_bus_process(bus, nullptr);
        if (result < 0) {
            std::fprintf(stderr, "tarnwell: the session bus failed: %s\n", std::strerror(-result));
            return false;
        }
        // Handled work may have left more in the connection's own queue, which polling the socket
        // would not report, so process again before waiting.
        if (result > 0)
            continue;
        std::uint64_t now = monotonicMs();
        int events = sd_bus_get_events(bus);
        // The deadline is compared first because the subtraction is unsigned and would wrap once
        // it has passed.
        short got = now < deadline && events >= 0
                        ? awaitStart(sd_bus_get_fd(bus), static_cast<short>(events), static_cast<int>(deadline - now))
                        : 0;
        if (got < 0 || (got == 0 && (now >= deadline || quitSignalled()))) {
            if (!quitSignalled())
                std::fprintf(stderr, "tarnwell: the session bus did not answer within %d s\n", startDeadline / 1000);
            return false;
        }
    }
}

SessionInstance claimSessionInstance(sd_bus* bus)
{
    // Without SD_BUS_NAME_QUEUE a name that has an owner is refused at once (-EEXIST)
    // instead of waiting for that owner to leave.
    int result = sd_bus_request_name(bus, instanceName, 0);
    if (result == -EEXIST)
        return SessionInstance::running;
    if (result < 0) {
        std::fprintf(stderr, "tarnwell: cannot own the bus name %s: %s\n", instanceName, std::strerror(-result));
        return SessionInstance::refused;
    }
    // A repeated claim drops the earlier table first; on the first claim the slot is null, which
    // unref accepts.
    sd_bus_slot_unref(instanceSlot);
    instanceSlot = nullptr;
    // Failure here still counts as claimed, since the name is already owned.
    if (sd_bus_add_object_vtable(bus, &instanceSlot, instancePath, instanceName, instanceTable, nullptr) < 0)
        std::fprintf(stderr, "tarnwell: cannot serve %s: tarnwell --quit will not reach this one\n", instancePath);
    return SessionInstance::claimed;
}

bool askSessionInstanceToQuit(sd_bus* bus)
{
    sd_bus_error error = SD_BUS_ERROR_NULL;
    // No auto-start: a name nobody owns is an answer, not a service to launch.
    sd_bus_message* call = nullptr;
    bool asked = sd_bus_message_new_method_call(bus, &call, instanceName, instancePath, instanceName, "Quit") >= 0 &&
                 sd_bus_message_set_auto_start(call, 0) >= 0 && sd_bus_call(bus, call, 0, &error, nullptr) >= 0;
    sd_bus_message_unref(call);
    sd_bus_error_free(&error);
    return asked;
}

int quitSessionInstance()
{
    bool opened = openBus();
    bool answers = opened && busAnswers(sessionBus);
    bool asked = answers && askSessionInstanceToQuit(sessionBus);
    // Equal flags mean the bus never opened or it answered but Quit failed; opened without an
    // answer stays silent here because busAnswers has dealt with it.
    if (!asked && answers == opened)
        std::fprintf(stderr, "tarnwell: no Tarnwell runs in this session\n");
    closeBus();
    return asked ? 0 : 1;
}
