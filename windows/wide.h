// The program's texts are UTF-8; the Windows API takes UTF-16.
#pragma once

#include <string>

std::wstring wide(const char* text);
