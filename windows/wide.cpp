/*
 * Measures the text with one API call, then converts it with a second.
 */
#include "wide.h"

#include <windows.h>

std::wstring wide(const char* text)
{
    int size = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    // The size counts the terminator, so 1 is empty text and 0 a failed conversion.
    if (size <= 1)
        return {};
    std::wstring result(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text, -1, result.data(), size);
    result.pop_back();  // the terminator
    return result;
}
