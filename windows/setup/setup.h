// The setup program's shared pieces: where Tarnwell lives, how the user hears of an
// outcome, and the operations the install and the removal share.
#pragma once

#include <windows.h>
#include <shtypes.h>

#include <string>

#include "version.h"
#include "window_class.h"  // overlayClass

inline constexpr const wchar_t* displayName = L"Tarnwell";
inline constexpr const wchar_t* displayVersion = L"" TARNWELL_VERSION;
inline constexpr const wchar_t* setupCaption = L"Tarnwell Setup";
inline constexpr const wchar_t* entry = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tarnwell";

struct Paths {
    std::wstring folder;
    std::wstring program;
    std::wstring uninstaller;
    std::wstring link;
};

// A known folder's path, or an empty string when Windows cannot name it.
std::wstring knownFolder(REFKNOWNFOLDERID id);
Paths installPaths(const std::wstring& localAppData, const std::wstring& programs);
std::wstring quote(const std::wstring& text);
// Whether both paths name one existing file, however each is spelt (case, short names,
// another drive letter for the same folder).
bool sameFile(const std::wstring& first, const std::wstring& second);

// Shows an error with the setup caption and gives the failure exit code.
int fail(const wchar_t* text);

// Asks a running overlay program to quit; true when none runs any more.
bool closeApp();

// The three modes, each giving the exit code: the install, the removal's first stage (asks,
// then starts a temporary copy of the self path) and its second stage (run from that copy,
// waits for the first stage's process to end, then removes everything).
int install(const Paths& paths, const std::wstring& self);
int uninstall(const std::wstring& self);
int removeInstallation(const Paths& paths, const std::wstring& self, unsigned long firstStage);
