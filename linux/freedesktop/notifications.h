// What the program tells the user, as desktop notifications; without a notification
// service the text goes to standard error.
#pragma once

#include <string>

// Listens for the "Download" action of our update notification.
bool watchNotifications();

void notifyUser(const std::string& text);
// A newer build: the notification offers "Download", which opens the page; a server
// without actions gets the page's address in the text instead.
void notifyUpdate(const std::string& downloadPage);
