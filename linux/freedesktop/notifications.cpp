#include "notifications.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "bus.h"
#include "escapes.h"
#include "open_page.h"
#include "update_answer.h"

namespace {

constexpr const char* service = "org.freedesktop.Notifications";
constexpr const char* path = "/org/freedesktop/Notifications";

struct Pending {
    std::string text;
    std::string downloadPage;  // empty unless the notification offers the download
    bool actions = false;
};

// The id that the server gave our update notification, and the server's own name: only
// that notification's action is ours to act on.
std::uint32_t updateNotification = 0;
std::string updateServer;
std::string updatePage;

// The update's text where nothing can be clicked: the page's address instead of the question.
std::string updateWithAddress(const std::string& page)
{
    return "A Tarnwell update is available: " + page;
}

void tellStandardError(const Pending& pending)
{
    std::string text = pending.downloadPage.empty() ? pending.text : updateWithAddress(pending.downloadPage);
    std::fprintf(stderr, "tarnwell: %s\n", text.c_str());
}

void freePending(void* pending)
{
    delete static_cast<Pending*>(pending);
}

// A reply's callback owns its Pending through the slot's destroy callback, so a reply
// that never comes (the bus hung up) frees it too.
bool callAsync(sd_bus_message* message, sd_bus_message_handler_t callback, std::unique_ptr<Pending>& pending)
{
    sd_bus_slot* slot = nullptr;
    if (sd_bus_call_async(sessionBus, &slot, message, callback, pending.get(), 0) < 0)
        return false;
    sd_bus_slot_set_destroy_callback(slot, freePending);
    // The bus keeps the slot until the reply (or the hang-up); ours is not needed.
    sd_bus_slot_set_floating(slot, 1);
    sd_bus_slot_unref(slot);
    pending.release();
    return true;
}

int notified(sd_bus_message* reply, void* data, sd_bus_error*)
{
    auto* pending = static_cast<Pending*>(data);
    std::uint32_t id = 0;
    if (sd_bus_message_is_method_error(reply, nullptr) || sd_bus_message_read(reply, "u", &id) < 0) {
        tellStandardError(*pending);
        return 0;
    }
    if (!pending->downloadPage.empty() && pending->actions) {
        const char* sender = sd_bus_message_get_sender(reply);
        updateNotification = id;
        updateServer = sender != nullptr ? sender : "";
        updatePage = pending->downloadPage;
    }
    return 0;
}

bool sendNotify(std::unique_ptr<Pending>& pending, const std::vector<std::string>& capabilities)
{
    auto has = [&](const char* capability) {
        for (const std::string& c : capabilities)
            if (c == capability)
                return true;
        return false;
    };
    pending->actions = has("actions");
    std::string body = pending->text;
    if (!pending->downloadPage.empty() && !pending->actions)
        body = updateWithAddress(pending->downloadPage);
    if (has("body-markup"))
        body = escapeMarkup(body);

    sd_bus_message* message = nullptr;
    bool sent = sd_bus_message_new_method_call(sessionBus, &message, service, path, service, "Notify") >= 0 &&
                sd_bus_message_append(message, "susss", "Tarnwell", 0u, "tarnwell", "Tarnwell", body.c_str()) >= 0 &&
                sd_bus_message_open_container(message, 'a', "s") >= 0;
    if (sent && !pending->downloadPage.empty() && pending->actions)
        sent = sd_bus_message_append(message, "ss", "download", "Download") >= 0;
    sent = sent && sd_bus_message_close_container(message) >= 0 &&
           sd_bus_message_append(message, "a{sv}i", 0, -1) >= 0 && callAsync(message, notified, pending);
    sd_bus_message_unref(message);
    return sent;
}

int capabilitiesArrived(sd_bus_message* reply, void* data, sd_bus_error*)
{
    // What is pending moves on to the Notify call; this call's slot frees the empty shell.
    std::unique_ptr<Pending> pending(new Pending(std::move(*static_cast<Pending*>(data))));
    std::vector<std::string> capabilities;
    // A server that cannot say gets plain text without actions.
    if (!sd_bus_message_is_method_error(reply, nullptr) && sd_bus_message_enter_container(reply, 'a', "s") > 0) {
        const char* capability = nullptr;
        while (sd_bus_message_read(reply, "s", &capability) > 0)
            capabilities.emplace_back(capability);
    }
    if (!sendNotify(pending, capabilities))
        tellStandardError(*pending);
    return 0;
}

void notify(std::unique_ptr<Pending> pending)
{
    if (sessionBus == nullptr) {
        tellStandardError(*pending);
        return;
    }
    sd_bus_message* message = nullptr;
    bool sent = sd_bus_message_new_method_call(sessionBus, &message, service, path, service, "GetCapabilities") >= 0 &&
                callAsync(message, capabilitiesArrived, pending);
    sd_bus_message_unref(message);
    if (!sent)
        tellStandardError(*pending);
}

int actionInvoked(sd_bus_message* signal, void*, sd_bus_error*)
{
    std::uint32_t id = 0;
    const char* action = nullptr;
    const char* sender = sd_bus_message_get_sender(signal);
    if (sd_bus_message_read(signal, "us", &id, &action) < 0 || updateNotification == 0 || id != updateNotification ||
        sender == nullptr || updateServer != sender)
        return 0;
    if (std::string(action) != "download")
        return 0;
    // The notification is done with: a server that repeats the action must not open the
    // page again.
    updateNotification = 0;
    if (!openPage(updatePage))
        std::fprintf(stderr, "tarnwell: could not start xdg-open for %s\n", updatePage.c_str());
    return 0;
}

int notificationClosed(sd_bus_message* signal, void*, sd_bus_error*)
{
    std::uint32_t id = 0;
    const char* sender = sd_bus_message_get_sender(signal);
    if (sd_bus_message_read(signal, "u", &id) >= 0 && id == updateNotification && sender != nullptr &&
        updateServer == sender)
        updateNotification = 0;
    return 0;
}

}  // namespace

// Any sender: the handlers compare it with the server that gave the id.
bool watchNotifications()
{
    return sessionBus != nullptr &&
           sd_bus_match_signal_async(sessionBus, nullptr, nullptr, path, service, "ActionInvoked", actionInvoked,
                                     nullptr, nullptr) >= 0 &&
           sd_bus_match_signal_async(sessionBus, nullptr, nullptr, path, service, "NotificationClosed",
                                     notificationClosed, nullptr, nullptr) >= 0;
}

void notifyUser(const std::string& text)
{
    notify(std::unique_ptr<Pending>(new Pending{text, {}, false}));
}

void notifyUpdate(const std::string& downloadPage)
{
    notify(std::unique_ptr<Pending>(new Pending{updateAnswerText(UpdateAnswer::prompt), downloadPage, false}));
}
