// The per-user Run entry that starts the overlay program at logon; shared by the overlay
// program's menu and the setup program.
#pragma once

#include <string>

namespace startup {

inline constexpr const wchar_t* key = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
inline constexpr const wchar_t* name = L"Tarnwell";

// Writes the entry with the quoted path (enable) or removes it; a value or key that is
// already gone counts as removed.
bool set(const std::wstring& path, bool enable);

}  // namespace startup
