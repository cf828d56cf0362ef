// The tray item (StatusNotifierItem) and its menu: the program's whole user interface.
#pragma once

// Exports the item and its menu, takes the item's bus name and registers with the watcher,
// now and whenever a watcher gets a new owner (a panel that starts or restarts). Without a
// session bus there is no tray, and false.
bool addTrayItem();
