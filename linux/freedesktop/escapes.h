// Our texts as written for readers on the bus that give some characters a meaning.
#pragma once

#include <string>

// A menu row's label as dbusmenu's "label": each '_' doubled, since a single one marks the
// mnemonic.
std::string menuLabel(const std::string& label);

// The text as the body of a notification server that reads markup.
std::string escapeMarkup(const std::string& text);
