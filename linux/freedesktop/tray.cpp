#include "tray.h"

#include <unistd.h>

#include <string>

#include "bus.h"
#include "dbusmenu.h"
#include "icon_pixmaps.h"

namespace {

constexpr const char* itemPath = "/StatusNotifierItem";
constexpr const char* itemInterface = "org.kde.StatusNotifierItem";
constexpr const char* watcherName = "org.kde.StatusNotifierWatcher";

// Set once in addTrayItem, before the first registration; later registrations from watcherChanged
// reuse it, so it must outlive the setup.
std::string itemName;

// One getter serves the four string properties and tells them apart by the property name sd-bus
// passes. Title has no case of its own and takes the last value, as would a new string property
// added to the table without a case here.
int textProperty(sd_bus*, const char*, const char*, const char* property, sd_bus_message* reply, void*, sd_bus_error*)
{
    std::string name = property;
    // IconName: the theme icon the package installs in the same sizes as the pixmaps, for
    // hosts that prefer a theme's icon.
    const char* value = name == "Id" || name == "IconName" ? "tarnwell"
                        : name == "Category"               ? "ApplicationStatus"
                        : name == "Status"                 ? "Active"
                                                           : "Tarnwell";
    return sd_bus_message_append(reply, "s", value);
}

int itemIsMenu(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*, sd_bus_error*)
{
    // sd-bus takes a "b" argument as an int, not as a C++ bool.
    return sd_bus_message_append(reply, "b", 1);
}

int menu(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*, sd_bus_error*)
{
    return sd_bus_message_append(reply, "o", menuPath);
}

// a(iiay): width, height and the ARGB32 bytes of each size.
int appendPixmaps(sd_bus_message* reply)
{
    int r = sd_bus_message_open_container(reply, 'a', "(iiay)");
    for (int i = 0; i < iconPixmapCount; ++i) {
        const IconPixmap& pixmap = iconPixmaps[i];
        // r carries the first failure through the remaining steps: once it is negative nothing
        // more is appended, and the getter returns that error to sd-bus.
        if (r >= 0)
            r = sd_bus_message_open_container(reply, 'r', "iiay");
        if (r >= 0)
            r = sd_bus_message_append(reply, "ii", pixmap.size, pixmap.size);
        // Four bytes for each pixel of a square image: a size of 22 means 22 * 22 * 4 = 1936
        // bytes. The pixel data must hold exactly that many.
        if (r >= 0)
            r = sd_bus_message_append_array(reply, 'y', pixmap.pixels,
                                            static_cast<std::size_t>(pixmap.size) * static_cast<std::size_t>(pixmap.size) * 4);
        if (r >= 0)
            r = sd_bus_message_close_container(reply);
    }
    if (r >= 0)
        r = sd_bus_message_close_container(reply);
    return r;
}

int iconPixmap(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*, sd_bus_error*)
{
    return appendPixmaps(reply);
}

// (sa(iiay)ss): no icon of its own, the title, no description.
int toolTip(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*, sd_bus_error*)
{
    // The 0 is the element count of the pixmap array, so no width, height or bytes follow it
    // before the title.
    return sd_bus_message_append(reply, "(sa(iiay)ss)", "", 0, "Tarnwell", "");
}

// Hosts open the menu themselves, since ItemIsMenu says there is nothing else to do.
int nothing(sd_bus_message* call, void*, sd_bus_error*)
{
    return sd_bus_reply_method_return(call, "");
}

// Plasma reads no ItemIsMenu: a left click asks for Activate, and only when that fails does
// it open the menu.
int onlyTheMenu(sd_bus_message* call, void*, sd_bus_error*)
{
    return sd_bus_reply_method_errorf(call, SD_BUS_ERROR_NOT_SUPPORTED, "Tarnwell's item is only its menu");
}

const sd_bus_vtable itemTable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_PROPERTY("Id", "s", textProperty, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("Title", "s", textProperty, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("Category", "s", textProperty, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("Status", "s", textProperty, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("ToolTip", "(sa(iiay)ss)", toolTip, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("ItemIsMenu", "b", itemIsMenu, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("Menu", "o", menu, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("IconName", "s", textProperty, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("IconPixmap", "a(iiay)", iconPixmap, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_METHOD("Activate", "ii", "", onlyTheMenu, 0),
    SD_BUS_METHOD("SecondaryActivate", "ii", "", nothing, 0),
    SD_BUS_METHOD("ContextMenu", "ii", "", nothing, 0),
    SD_BUS_METHOD("Scroll", "is", "", nothing, 0),
    SD_BUS_VTABLE_END,
};

// No watcher yet is normal: the next one that appears is told.
int registered(sd_bus_message*, void*, sd_bus_error*)
{
    return 0;
}

void registerItem()
{
    sd_bus_call_method_async(sessionBus, nullptr, watcherName, "/StatusNotifierWatcher", watcherName,
                             "RegisterStatusNotifierItem", registered, nullptr, "s", itemName.c_str());
}

int watcherChanged(sd_bus_message* signal, void*, sd_bus_error*)
{
    const char* name = nullptr;
    const char* oldOwner = nullptr;
    const char* newOwner = nullptr;
    // The signal carries the name, its old owner and its new one. An empty new owner means the
    // watcher left, and then there is nobody to register with.
    if (sd_bus_message_read(signal, "sss", &name, &oldOwner, &newOwner) >= 0 && newOwner[0] != '\0')
        registerItem();
    return 0;
}

}  // namespace

bool addTrayItem()
{
    if (sessionBus == nullptr)
        return false;
    itemName = "org.kde.StatusNotifierItem-" + std::to_string(getpid()) + "-1";
    // The match goes out first, so a watcher that starts while we register is still seen.
    std::string match = std::string("type='signal',sender='org.freedesktop.DBus',path='/org/freedesktop/DBus',"
                                    "interface='org.freedesktop.DBus',member='NameOwnerChanged',arg0='") +
                        watcherName + "'";
    if (sd_bus_add_object_vtable(sessionBus, nullptr, itemPath, itemInterface, itemTable, nullptr) < 0 ||
        !exportMenu() ||
        sd_bus_add_match_async(sessionBus, nullptr, match.c_str(), watcherChanged, nullptr, nullptr) < 0 ||
        sd_bus_request_name_async(sessionBus, nullptr, itemName.c_str(), 0, nullptr, nullptr) < 0)
        return false;
    registerItem();
    return true;
}
