/*
 * Builds escaped copies of texts byte by byte, so UTF-8 passes through unchanged.
 */
#include "escapes.h"

std::string menuLabel(const std::string& label)
{
    std::string out;
    for (char c : label) {
        out += c;
        if (c == '_')
            out += '_';
    }
    return out;
}

// Apply it once only: a second pass would escape the ampersands that the first one wrote.
std::string escapeMarkup(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default: out += c;
        }
    }
    return out;
}
