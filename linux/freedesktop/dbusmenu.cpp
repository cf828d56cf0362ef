#include "dbusmenu.h"

#include <cstdint>
#include <string>
#include <vector>

#include "bus.h"
#include "escapes.h"
#include "tray_menu.h"

namespace {

constexpr const char* menuInterface = "com.canonical.dbusmenu";

// What the host was last shown. Item ids are positions counted from 1; the root is 0.
std::vector<TrayRow> shown;
std::uint32_t revision = 1;

bool isItem(std::int32_t id)
{
    return id >= 1 && static_cast<std::size_t>(id) <= shown.size();
}

const TrayRow& row(std::int32_t id)
{
    return shown[static_cast<std::size_t>(id - 1)];
}

struct Property {
    const char* name;
    std::string text;     // a string property's value
    std::int32_t number;  // toggle-state's
};

// The item's properties: only those that differ from dbusmenu's defaults.
std::vector<Property> properties(std::int32_t id)
{
    if (id == 0)
        return {{"children-display", "submenu", 0}};
    const TrayRow& r = row(id);
    if (r.label.empty())
        return {{"type", "separator", 0}};
    std::vector<Property> all = {{"label", menuLabel(r.label), 0}};
    if (r.toggle[0] != '\0') {
        all.push_back({"toggle-type", r.toggle, 0});
        all.push_back({"toggle-state", {}, r.checked ? 1 : 0});
    }
    return all;
}

int appendValue(sd_bus_message* m, const Property& property)
{
    if (std::string(property.name) == "toggle-state")
        return sd_bus_message_append(m, "v", "i", property.number);
    return sd_bus_message_append(m, "v", "s", property.text.c_str());
}

bool wanted(const std::vector<std::string>& names, const char* name)
{
    if (names.empty())
        return true;
    for (const std::string& n : names)
        if (n == name)
            return true;
    return false;
}

// The item's a{sv}, limited to names unless that is empty.
int appendProperties(sd_bus_message* m, std::int32_t id, const std::vector<std::string>& names)
{
    int r = sd_bus_message_open_container(m, 'a', "{sv}");
    for (const Property& property : properties(id)) {
        if (r < 0 || !wanted(names, property.name))
            continue;
        r = sd_bus_message_open_container(m, 'e', "sv");
        if (r >= 0)
            r = sd_bus_message_append(m, "s", property.name);
        if (r >= 0)
            r = appendValue(m, property);
        if (r >= 0)
            r = sd_bus_message_close_container(m);
    }
    if (r >= 0)
        r = sd_bus_message_close_container(m);
    return r;
}

// a(ia{sv}): the properties of the items that exist among ids.
int appendItems(sd_bus_message* m, const std::vector<std::int32_t>& ids, const std::vector<std::string>& names)
{
    int r = sd_bus_message_open_container(m, 'a', "(ia{sv})");
    for (std::int32_t id : ids) {
        if (r < 0 || (id != 0 && !isItem(id)))
            continue;
        r = sd_bus_message_open_container(m, 'r', "ia{sv}");
        if (r >= 0)
            r = sd_bus_message_append(m, "i", id);
        if (r >= 0)
            r = appendProperties(m, id, names);
        if (r >= 0)
            r = sd_bus_message_close_container(m);
    }
    if (r >= 0)
        r = sd_bus_message_close_container(m);
    return r;
}

// (ia{sv}av): the item and, for the root, its children when the depth allows.
int appendLayout(sd_bus_message* m, std::int32_t id, std::int32_t depth, const std::vector<std::string>& names)
{
    int r = sd_bus_message_open_container(m, 'r', "ia{sv}av");
    if (r >= 0)
        r = sd_bus_message_append(m, "i", id);
    if (r >= 0)
        r = appendProperties(m, id, names);
    if (r >= 0)
        r = sd_bus_message_open_container(m, 'a', "v");
    if (id == 0 && depth != 0) {
        for (std::int32_t child = 1; r >= 0 && isItem(child); ++child) {
            r = sd_bus_message_open_container(m, 'v', "(ia{sv}av)");
            if (r >= 0)
                r = appendLayout(m, child, depth - 1, names);
            if (r >= 0)
                r = sd_bus_message_close_container(m);
        }
    }
    if (r >= 0)
        r = sd_bus_message_close_container(m);
    if (r >= 0)
        r = sd_bus_message_close_container(m);
    return r;
}

int readNames(sd_bus_message* m, std::vector<std::string>& names)
{
    int r = sd_bus_message_enter_container(m, 'a', "s");
    const char* name = nullptr;
    while (r >= 0 && (r = sd_bus_message_read(m, "s", &name)) > 0)
        names.emplace_back(name);
    return r < 0 ? r : sd_bus_message_exit_container(m);
}

int readIds(sd_bus_message* m, std::vector<std::int32_t>& ids)
{
    int r = sd_bus_message_enter_container(m, 'a', "i");
    std::int32_t id = 0;
    while (r >= 0 && (r = sd_bus_message_read(m, "i", &id)) > 0)
        ids.push_back(id);
    return r < 0 ? r : sd_bus_message_exit_container(m);
}

bool sameLayout(const std::vector<TrayRow>& a, const std::vector<TrayRow>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].label.empty() != b[i].label.empty() || std::string(a[i].toggle) != b[i].toggle)
            return false;
    return true;
}

// Reads the rows again and signals what changed; true when anything did.
bool update()
{
    std::vector<TrayRow> now = trayRows();
    if (!sameLayout(now, shown)) {
        shown = std::move(now);
        ++revision;
        if (bus != nullptr)
            sd_bus_emit_signal(bus, menuPath, menuInterface, "LayoutUpdated", "ui", revision, 0);
        return true;
    }
    std::vector<std::int32_t> changed;
    for (std::size_t i = 0; i < now.size(); ++i)
        if (now[i].label != shown[i].label || now[i].checked != shown[i].checked)
            changed.push_back(static_cast<std::int32_t>(i + 1));
    shown = std::move(now);
    if (changed.empty() || bus == nullptr)
        return !changed.empty();

    sd_bus_message* signal = nullptr;
    const std::vector<std::string> names = {"label", "toggle-state"};
    int r = sd_bus_message_new_signal(bus, &signal, menuPath, menuInterface, "ItemsPropertiesUpdated");
    if (r >= 0)
        r = appendItems(signal, changed, names);
    if (r >= 0)
        r = sd_bus_message_append(signal, "a(ias)", 0);
    if (r >= 0)
        sd_bus_send(bus, signal, nullptr);
    sd_bus_message_unref(signal);
    return true;
}

int invalidId(sd_bus_error* error, std::int32_t id)
{
    return sd_bus_error_setf(error, SD_BUS_ERROR_INVALID_ARGS, "No menu item %d", id);
}

int getLayout(sd_bus_message* m, void*, sd_bus_error* error)
{
    std::int32_t parent = 0;
    std::int32_t depth = 0;
    std::vector<std::string> names;
    int r = sd_bus_message_read(m, "ii", &parent, &depth);
    if (r >= 0)
        r = readNames(m, names);
    if (r < 0)
        return r;
    update();
    if (parent != 0 && !isItem(parent))
        return invalidId(error, parent);
    sd_bus_message* reply = nullptr;
    r = sd_bus_message_new_method_return(m, &reply);
    if (r >= 0)
        r = sd_bus_message_append(reply, "u", revision);
    if (r >= 0)
        r = appendLayout(reply, parent, depth, names);
    if (r >= 0)
        r = sd_bus_send(nullptr, reply, nullptr);
    sd_bus_message_unref(reply);
    return r;
}

int getGroupProperties(sd_bus_message* m, void*, sd_bus_error*)
{
    std::vector<std::int32_t> ids;
    std::vector<std::string> names;
    int r = readIds(m, ids);
    if (r >= 0)
        r = readNames(m, names);
    if (r < 0)
        return r;
    update();
    // No ids asks for every item.
    if (ids.empty())
        for (std::int32_t id = 0; id == 0 || isItem(id); ++id)
            ids.push_back(id);
    sd_bus_message* reply = nullptr;
    r = sd_bus_message_new_method_return(m, &reply);
    if (r >= 0)
        r = appendItems(reply, ids, names);
    if (r >= 0)
        r = sd_bus_send(nullptr, reply, nullptr);
    sd_bus_message_unref(reply);
    return r;
}

int getProperty(sd_bus_message* m, void*, sd_bus_error* error)
{
    std::int32_t id = 0;
    const char* name = nullptr;
    int r = sd_bus_message_read(m, "is", &id, &name);
    if (r < 0)
        return r;
    update();
    if (id != 0 && !isItem(id))
        return invalidId(error, id);
    for (const Property& property : properties(id)) {
        if (property.name != std::string(name))
            continue;
        sd_bus_message* reply = nullptr;
        r = sd_bus_message_new_method_return(m, &reply);
        if (r >= 0)
            r = appendValue(reply, property);
        if (r >= 0)
            r = sd_bus_send(nullptr, reply, nullptr);
        sd_bus_message_unref(reply);
        return r;
    }
    return sd_bus_error_setf(error, SD_BUS_ERROR_INVALID_ARGS, "Menu item %d has no property %s", id, name);
}

// A click runs the row's command after the reply, which then shows in the menu.
void clicked(std::int32_t id)
{
    chooseRow(row(id).command);
    update();
}

int event(sd_bus_message* m, void*, sd_bus_error* error)
{
    std::int32_t id = 0;
    const char* kind = nullptr;
    int r = sd_bus_message_read(m, "is", &id, &kind);
    if (r < 0)
        return r;
    if (!isItem(id))
        return invalidId(error, id);
    r = sd_bus_reply_method_return(m, "");
    if (std::string(kind) == "clicked")
        clicked(id);
    return r;
}

int eventGroup(sd_bus_message* m, void*, sd_bus_error*)
{
    std::vector<std::int32_t> clicks;
    std::vector<std::int32_t> unknown;
    int r = sd_bus_message_enter_container(m, 'a', "(isvu)");
    while (r >= 0 && (r = sd_bus_message_enter_container(m, 'r', "isvu")) > 0) {
        std::int32_t id = 0;
        const char* kind = nullptr;
        r = sd_bus_message_read(m, "is", &id, &kind);
        if (r >= 0)
            r = sd_bus_message_skip(m, "vu");
        if (r >= 0)
            r = sd_bus_message_exit_container(m);
        if (r < 0)
            break;
        if (!isItem(id))
            unknown.push_back(id);
        else if (std::string(kind) == "clicked")
            clicks.push_back(id);
    }
    if (r < 0)
        return r;
    sd_bus_message* reply = nullptr;
    r = sd_bus_message_new_method_return(m, &reply);
    if (r >= 0)
        r = sd_bus_message_append_array(reply, 'i', unknown.data(), unknown.size() * sizeof(std::int32_t));
    if (r >= 0)
        r = sd_bus_send(nullptr, reply, nullptr);
    sd_bus_message_unref(reply);
    for (std::int32_t id : clicks)
        clicked(id);
    return r;
}

// The menu is about to open: read the state again, so a change made outside (the autostart
// file) shows.
int aboutToShow(sd_bus_message* m, void*, sd_bus_error* error)
{
    std::int32_t id = 0;
    int r = sd_bus_message_read(m, "i", &id);
    if (r < 0)
        return r;
    if (id != 0 && !isItem(id))
        return invalidId(error, id);
    return sd_bus_reply_method_return(m, "b", update());
}

int aboutToShowGroup(sd_bus_message* m, void*, sd_bus_error*)
{
    std::vector<std::int32_t> ids;
    int r = readIds(m, ids);
    if (r < 0)
        return r;
    bool changed = update();
    std::vector<std::int32_t> updates;
    std::vector<std::int32_t> unknown;
    for (std::int32_t id : ids)
        (id == 0 || isItem(id) ? updates : unknown).push_back(id);
    if (!changed)
        updates.clear();
    sd_bus_message* reply = nullptr;
    r = sd_bus_message_new_method_return(m, &reply);
    if (r >= 0)
        r = sd_bus_message_append_array(reply, 'i', updates.data(), updates.size() * sizeof(std::int32_t));
    if (r >= 0)
        r = sd_bus_message_append_array(reply, 'i', unknown.data(), unknown.size() * sizeof(std::int32_t));
    if (r >= 0)
        r = sd_bus_send(nullptr, reply, nullptr);
    sd_bus_message_unref(reply);
    return r;
}

int version(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*, sd_bus_error*)
{
    return sd_bus_message_append(reply, "u", 3u);
}

int textDirection(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*, sd_bus_error*)
{
    return sd_bus_message_append(reply, "s", "ltr");
}

int status(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*, sd_bus_error*)
{
    return sd_bus_message_append(reply, "s", "normal");
}

int iconThemePath(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*, sd_bus_error*)
{
    return sd_bus_message_append(reply, "as", 0);
}

const sd_bus_vtable menuTable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_PROPERTY("Version", "u", version, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("TextDirection", "s", textDirection, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("Status", "s", status, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("IconThemePath", "as", iconThemePath, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_METHOD("GetLayout", "iias", "u(ia{sv}av)", getLayout, 0),
    SD_BUS_METHOD("GetGroupProperties", "aias", "a(ia{sv})", getGroupProperties, 0),
    SD_BUS_METHOD("GetProperty", "is", "v", getProperty, 0),
    SD_BUS_METHOD("Event", "isvu", "", event, 0),
    SD_BUS_METHOD("EventGroup", "a(isvu)", "ai", eventGroup, 0),
    SD_BUS_METHOD("AboutToShow", "i", "b", aboutToShow, 0),
    SD_BUS_METHOD("AboutToShowGroup", "ai", "aiai", aboutToShowGroup, 0),
    SD_BUS_SIGNAL("ItemsPropertiesUpdated", "a(ia{sv})a(ias)", 0),
    SD_BUS_SIGNAL("LayoutUpdated", "ui", 0),
    SD_BUS_SIGNAL("ItemActivationRequested", "iu", 0),
    SD_BUS_VTABLE_END,
};

}  // namespace

bool exportMenu()
{
    shown = trayRows();
    return bus != nullptr && sd_bus_add_object_vtable(bus, nullptr, menuPath, menuInterface, menuTable, nullptr) >= 0;
}

void refreshMenu()
{
    update();
}
