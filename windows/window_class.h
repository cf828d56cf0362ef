// The overlay window's class name: the setup program finds the running overlay by it, and
// the Wine tests read it from this line.
#pragma once

inline constexpr const wchar_t* overlayClass = L"Tarnwell.Windows.Overlay";
