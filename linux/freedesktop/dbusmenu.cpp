/*
 * Serves the tray menu to a host over D-Bus. exportMenu loads the first rows and registers a table
 * of handlers, which share the rows last shown and a revision number. The layout and property
 * queries call refreshRows before they answer, which reads the rows anew, replaces the shared ones
 * and signals the differences; clicks are passed to chooseRows and refreshed afterwards. Replies
 * are built by nested append helpers that hand a negative sd-bus result upwards and append nothing
 * more after it.
 */
#include "dbusmenu.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "bus.h"
#include "escapes.h"
#include "menu_diff.h"
#include "tray_menu.h"

namespace {

constexpr const char* menuInterface = "com.canonical.dbusmenu";

// What the host was last shown. Item ids are positions counted from 1; the root is 0.
std::vector<TrayRow> shown;
// Goes up with each layout change and is sent in both LayoutUpdated and the GetLayout reply, so a
// host can tell whether its layout is current.
std::uint32_t revision = 1;

// With three rows, 1 to 3 pass; 0, 4 and negative ids do not. The root therefore needs its own
// test wherever it is allowed.
bool isItem(std::int32_t id)
{
    return id >= 1 && static_cast<std::size_t>(id) <= shown.size();
}

// The id must have passed isItem, as nothing is checked here. The reference is good until
// refreshRows replaces the rows.
const TrayRow& row(std::int32_t id)
{
    return shown[static_cast<std::size_t>(id - 1)];
}

// The properties an item can have here; a caller's list of names becomes a set of these
// once, however long the list, so no answer costs more per name asked.
enum PropertyName : unsigned { childrenDisplay, type, label, toggleType, toggleState, propertyNameCount };
// Indexed by PropertyName, so both lists must keep the same order.
constexpr const char* propertyNames[propertyNameCount] = {"children-display", "type", "label", "toggle-type",
                                                          "toggle-state"};
using PropertySet = unsigned;  // bit n: PropertyName n
// Five names give the bits 11111, which is 31.
constexpr PropertySet allProperties = (1u << propertyNameCount) - 1;

struct Property {
    PropertyName name;
    std::string text;     // a string property's value
    std::int32_t number;  // toggle-state's
};

// The item's properties: only those that differ from dbusmenu's defaults.
std::vector<Property> properties(std::int32_t id)
{
    if (id == 0)
        return {{childrenDisplay, "submenu", 0}};
    const TrayRow& r = row(id);
    // An empty label marks a separator, which has no other property.
    if (r.label.empty())
        return {{type, "separator", 0}};
    std::vector<Property> all = {{label, menuLabel(r.label), 0}};
    // A row without a toggle type sends neither property, whatever its checked says.
    if (r.toggle[0] != '\0') {
        all.push_back({toggleType, r.toggle, 0});
        all.push_back({toggleState, {}, r.checked ? 1 : 0});
    }
    return all;
}

int appendValue(sd_bus_message* m, const Property& property)
{
    // The one integer among the properties; the others travel as strings. Each is wrapped in a
    // variant.
    if (property.name == toggleState)
        return sd_bus_message_append(m, "v", "i", property.number);
    return sd_bus_message_append(m, "v", "s", property.text.c_str());
}

// The item's a{sv}, limited to the wanted properties.
int appendProperties(sd_bus_message* m, std::int32_t id, PropertySet wanted)
{
    int r = sd_bus_message_open_container(m, 'a', "{sv}");
    for (const Property& property : properties(id)) {
        // The shift binds tighter than the &, so this tests one bit: with wanted at 4 only label
        // passes. After a failure the remaining properties are skipped and r keeps the error.
        if (r < 0 || !(wanted & 1u << property.name))
            continue;
        r = sd_bus_message_open_container(m, 'e', "sv");
        if (r >= 0)
            r = sd_bus_message_append(m, "s", propertyNames[property.name]);
        if (r >= 0)
            r = appendValue(m, property);
        if (r >= 0)
            r = sd_bus_message_close_container(m);
    }
    if (r >= 0)
        r = sd_bus_message_close_container(m);
    return r;
}

// a(ia{sv}): the properties of each of ids, which exist and are distinct.
int appendItems(sd_bus_message* m, const std::vector<std::int32_t>& ids, PropertySet wanted)
{
    int r = sd_bus_message_open_container(m, 'a', "(ia{sv})");
    for (std::int32_t id : ids) {
        if (r < 0)
            break;
        r = sd_bus_message_open_container(m, 'r', "ia{sv}");
        if (r >= 0)
            r = sd_bus_message_append(m, "i", id);
        if (r >= 0)
            r = appendProperties(m, id, wanted);
        if (r >= 0)
            r = sd_bus_message_close_container(m);
    }
    if (r >= 0)
        r = sd_bus_message_close_container(m);
    return r;
}

// (ia{sv}av): the item and, for the root, its children when the depth allows. A negative
// depth is every level.
int appendLayout(sd_bus_message* m, std::int32_t id, std::int32_t depth, PropertySet wanted)
{
    int r = sd_bus_message_open_container(m, 'r', "ia{sv}av");
    if (r >= 0)
        r = sd_bus_message_append(m, "i", id);
    if (r >= 0)
        r = appendProperties(m, id, wanted);
    // Opened even when no child follows, because the signature demands the array.
    if (r >= 0)
        r = sd_bus_message_open_container(m, 'a', "v");
    // Items have no children of their own, so the recursion goes one level down. Depth 1 at the
    // root lists the items with depth 0; a depth of -1 is passed on as it is.
    if (id == 0 && depth != 0) {
        for (std::int32_t child = 1; r >= 0 && isItem(child); ++child) {
            r = sd_bus_message_open_container(m, 'v', "(ia{sv}av)");
            if (r >= 0)
                r = appendLayout(m, child, depth < 0 ? depth : depth - 1, wanted);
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

// An as of property names as the set it asks for: no names asks for every property, and a
// name we do not have adds nothing.
int readNames(sd_bus_message* m, PropertySet& wanted)
{
    int r = sd_bus_message_enter_container(m, 'a', "s");
    const char* name = nullptr;
    bool any = false;
    wanted = 0;
    // The read gives 0 at the end of the array and a negative number on failure; both end the
    // loop, and the return below tells them apart.
    while (r >= 0 && (r = sd_bus_message_read(m, "s", &name)) > 0) {
        any = true;
        for (unsigned n = 0; n < propertyNameCount; ++n)
            if (std::strcmp(name, propertyNames[n]) == 0)
                wanted |= 1u << n;
    }
    // What counts is whether a name was read, not whether it matched: a list with only "foo"
    // leaves the set empty, while an empty list gives all five properties.
    if (!any)
        wanted = allProperties;
    return r < 0 ? r : sd_bus_message_exit_container(m);
}

// An ai as it stands in the message.
int readIds(sd_bus_message* m, const std::int32_t*& ids, std::size_t& count)
{
    const void* data = nullptr;
    std::size_t bytes = 0;
    // The pointer leads into the message's own memory, so the ids may be used only while the
    // message lives. The size comes in bytes: 12 bytes are 3 ids.
    int r = sd_bus_message_read_array(m, 'i', &data, &bytes);
    ids = static_cast<const std::int32_t*>(data);
    count = r < 0 ? 0 : bytes / sizeof(std::int32_t);
    return r;
}

std::vector<std::int32_t> distinct(std::vector<std::int32_t> ids)
{
    // unique removes only equal neighbours, so the sort has to come first: 7, 5, 7 becomes 5, 7.
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

// The ids that name the root or an item, each once, in the order first asked; the others,
// each once too.
struct SortedIds {
    std::vector<std::int32_t> known;
    std::vector<std::int32_t> unknown;
};

SortedIds sortIds(const std::int32_t* ids, std::size_t count)
{
    SortedIds sorted;
    // One place for each item and place 0 for the root. With two rows, the ids 2, 9, 0, 2, 9 give
    // known 2, 0 and unknown 9.
    std::vector<bool> seen(shown.size() + 1);
    for (std::size_t i = 0; i < count; ++i) {
        std::int32_t id = ids[i];
        // Sorted out before seen is indexed, since such an id would fall outside it.
        if (id != 0 && !isItem(id))
            sorted.unknown.push_back(id);
        else if (!seen[static_cast<std::size_t>(id)]) {
            seen[static_cast<std::size_t>(id)] = true;
            sorted.known.push_back(id);
        }
    }
    // Unknown ids can be any number, so they are made distinct by sorting instead of by marks, and
    // lose the order they were asked in.
    sorted.unknown = distinct(std::move(sorted.unknown));
    return sorted;
}

int appendIds(sd_bus_message* m, const std::vector<std::int32_t>& ids)
{
    // The length is in bytes, not in ids.
    return sd_bus_message_append_array(m, 'i', ids.data(), ids.size() * sizeof(std::int32_t));
}

// Reads the rows again and signals what changed; true when anything did.
bool refreshRows()
{
    std::vector<TrayRow> now = trayRows();
    MenuDiff diff = menuDiff(shown, now);
    // Replaced before any signal is built, because appendItems takes the values to send from these
    // rows.
    shown = std::move(now);
    // The signal names the root as the parent whose layout changed, so the host reads the whole
    // menu again and needs no separate property changes.
    if (diff.layout) {
        ++revision;
        if (sessionBus != nullptr)
            sd_bus_emit_signal(sessionBus, menuPath, menuInterface, "LayoutUpdated", "ui", revision, 0);
        return true;
    }
    // Without a bus nothing is sent, but the caller still learns whether a row changed.
    if (diff.changed.empty() || sessionBus == nullptr)
        return !diff.changed.empty();

    sd_bus_message* signal = nullptr;
    int r = sd_bus_message_new_signal(sessionBus, &signal, menuPath, menuInterface, "ItemsPropertiesUpdated");
    // The set is 4 + 16 = 20: only label and toggle-state are sent for a changed row.
    if (r >= 0)
        r = appendItems(signal, diff.changed, 1u << label | 1u << toggleState);
    // The second array, for properties that were removed, is empty but part of the signature; the
    // 0 is its element count.
    if (r >= 0)
        r = sd_bus_message_append(signal, "a(ias)", 0);
    if (r >= 0)
        sd_bus_send(sessionBus, signal, nullptr);
    sd_bus_message_unref(signal);
    return true;
}

int invalidId(sd_bus_error* error, std::int32_t id)
{
    // Fills in the error and returns a negative number, so a handler can return it as it is and
    // sd-bus answers the call with that error.
    return sd_bus_error_setf(error, SD_BUS_ERROR_INVALID_ARGS, "No menu item %d", id);
}

int getLayout(sd_bus_message* m, void*, sd_bus_error* error)
{
    std::int32_t parent = 0;
    std::int32_t depth = 0;
    PropertySet wanted = 0;
    int r = sd_bus_message_read(m, "ii", &parent, &depth);
    if (r >= 0)
        r = readNames(m, wanted);
    if (r < 0)
        return r;
    // Done before the id is checked and the reply is built, so that the check, the revision and
    // the layout all speak of the same rows.
    refreshRows();
    if (parent != 0 && !isItem(parent))
        return invalidId(error, parent);
    sd_bus_message* reply = nullptr;
    r = sd_bus_message_new_method_return(m, &reply);
    if (r >= 0)
        r = sd_bus_message_append(reply, "u", revision);
    if (r >= 0)
        r = appendLayout(reply, parent, depth, wanted);
    // With a null bus, sd-bus sends on the connection the message belongs to.
    if (r >= 0)
        r = sd_bus_send(nullptr, reply, nullptr);
    sd_bus_message_unref(reply);
    return r;
}

int getGroupProperties(sd_bus_message* m, void*, sd_bus_error*)
{
    const std::int32_t* ids = nullptr;
    std::size_t count = 0;
    PropertySet wanted = 0;
    int r = readIds(m, ids, count);
    if (r >= 0)
        r = readNames(m, wanted);
    if (r < 0)
        return r;
    refreshRows();
    // Items that do not exist are left out; no ids asks for every item.
    std::vector<std::int32_t> items = sortIds(ids, count).known;
    // Looks at the ids asked for, not those found: a request with only unknown ids gets an empty
    // list. The loop starts at the root, which isItem refuses, hence the extra test for 0.
    if (count == 0)
        for (std::int32_t id = 0; id == 0 || isItem(id); ++id)
            items.push_back(id);
    sd_bus_message* reply = nullptr;
    r = sd_bus_message_new_method_return(m, &reply);
    if (r >= 0)
        r = appendItems(reply, items, wanted);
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
    refreshRows();
    if (id != 0 && !isItem(id))
        return invalidId(error, id);
    // Only properties that differ from the defaults are found, so asking for the type of an
    // ordinary row ends in the same error as a name that does not exist.
    for (const Property& property : properties(id)) {
        if (std::strcmp(propertyNames[property.name], name) != 0)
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

// Clicks run the rows' commands after the reply, which then shows in the menu.
void clicked(const std::vector<std::int32_t>& ids)
{
    // Every id becomes a command before the first one runs, while the positions still match the
    // rows the host was shown.
    std::vector<std::int32_t> commands;
    for (std::int32_t id : ids)
        commands.push_back(row(id).command);
    chooseRows(commands);
    // A command may have changed a label or a check mark; the host hears of it now and not only
    // when the menu next opens.
    refreshRows();
}

int event(sd_bus_message* m, void*, sd_bus_error* error)
{
    std::int32_t id = 0;
    const char* kind = nullptr;
    int r = sd_bus_message_read(m, "is", &id, &kind);
    if (r < 0)
        return r;
    // No refresh comes first: the host clicked a position in the rows it was shown, and new rows
    // could put another command there. The root is refused as well.
    if (!isItem(id))
        return invalidId(error, id);
    r = sd_bus_reply_method_return(m, "");
    // Other kinds of event are acknowledged and do nothing more.
    if (std::strcmp(kind, "clicked") == 0)
        clicked({id});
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
        // The event's data and timestamp are not used, but must be passed over, since a container
        // can be left only when it is read to its end.
        if (r >= 0)
            r = sd_bus_message_skip(m, "vu");
        if (r >= 0)
            r = sd_bus_message_exit_container(m);
        if (r < 0)
            break;
        // The root counts as unknown here too. Unknown ids go back in the reply and do not stop
        // the other clicks.
        if (!isItem(id))
            unknown.push_back(id);
        else if (std::strcmp(kind, "clicked") == 0)
            clicks.push_back(id);
    }
    // Clicks have only been collected so far, so a message that cannot be read to its end runs
    // none of them.
    if (r < 0)
        return r;
    sd_bus_message* reply = nullptr;
    r = sd_bus_message_new_method_return(m, &reply);
    if (r >= 0)
        r = appendIds(reply, distinct(std::move(unknown)));
    if (r >= 0)
        r = sd_bus_send(nullptr, reply, nullptr);
    sd_bus_message_unref(reply);
    // Passed on together in the order of the message, so the rows are refreshed once for the whole
    // group.
    if (!clicks.empty())
        clicked(clicks);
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
    // Checked against the rows the host knows, before the refresh below can change their number.
    if (id != 0 && !isItem(id))
        return invalidId(error, id);
    // The refresh runs while the arguments are worked out, so its signals go out before the reply.
    // True tells the host to read the menu again.
    return sd_bus_reply_method_return(m, "b", refreshRows());
}

int aboutToShowGroup(sd_bus_message* m, void*, sd_bus_error*)
{
    const std::int32_t* ids = nullptr;
    std::size_t count = 0;
    int r = readIds(m, ids, count);
    if (r < 0)
        return r;
    bool changed = refreshRows();
    SortedIds sorted = sortIds(ids, count);
    // A change is not traced to single ids: if anything changed, each known id asked about is
    // reported as needing an update, otherwise none. Unknown ids are reported in both cases.
    if (!changed)
        sorted.known.clear();
    sd_bus_message* reply = nullptr;
    r = sd_bus_message_new_method_return(m, &reply);
    if (r >= 0)
        r = appendIds(reply, sorted.known);
    if (r >= 0)
        r = appendIds(reply, sorted.unknown);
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
    // The 0 is the number of strings that follow, so the list is empty.
    return sd_bus_message_append(reply, "as", 0);
}

// sd-bus compares a call's arguments with these signatures before it runs the handler, so each one
// must agree with what its handler reads and appends. The table has to outlive the registration,
// as sd-bus refers to it and does not copy it.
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
    // Loaded before the table is registered, so that even an Event as the first call finds rows to
    // check its id against.
    shown = trayRows();
    // No slot is kept, so the registration lasts as long as the bus connection. Without a bus the
    // result is false, though the rows are loaded.
    return sessionBus != nullptr &&
           sd_bus_add_object_vtable(sessionBus, nullptr, menuPath, menuInterface, menuTable, nullptr) >= 0;
}
