// wintest: a console program that drives and inspects Windows programs for the Wine tests.
// Each group of commands lives in its own file; main.cpp holds the table.
#pragma once

#include <windows.h>

#include <string>

// Exit codes of every command.
inline constexpr int passed = 0;
inline constexpr int failed = 1;  // not found, timed out, refused
inline constexpr int misused = 2; // bad arguments

// argv[0] is the command's own name.
using Run = int (*)(int argc, wchar_t** argv);

struct Command {
    const wchar_t* name;
    const wchar_t* arguments;
    Run run;
};

// Decimal or 0x-prefixed unsigned number; false for anything else.
bool number(const wchar_t* text, unsigned long long& value);

// A top-level window by class ("-" for any) and, when given, caption; null if none.
// "hwnd:0x..." names one window by its handle.
HWND topWindow(const wchar_t* className, const wchar_t* caption);

// Polls for the window until it exists or the milliseconds have passed.
HWND waitForWindow(const wchar_t* className, const wchar_t* caption, unsigned long long milliseconds);

// Polls for the message box with that caption until it is shown: the box exists a moment
// before its buttons and text do, and it is shown only once they are in place.
HWND waitForDialog(const wchar_t* caption, unsigned long long milliseconds);

// The text as UTF-8, for printing.
std::string utf8(const std::wstring& text);

// Prints one line (UTF-8, LF) and flushes, so the calling script sees it at once.
void say(const std::string& line);

// Has the probe DLL (beside this program, by a copy in the temporary folder) answer from
// the window's thread, where it writes what it found to the DLL's path + ".PID.txt"; that
// file's text goes into `text`.
bool runProbe(HWND window, const wchar_t* dllName, DWORD milliseconds, std::string& text);

// The commands, by file.
int findCommand(int argc, wchar_t** argv);         // windows.cpp
int infoCommand(int argc, wchar_t** argv);
int waitWindowCommand(int argc, wchar_t** argv);
int waitGoneCommand(int argc, wchar_t** argv);
int postCommand(int argc, wchar_t** argv);
int moveCommand(int argc, wchar_t** argv);
int childrenCommand(int argc, wchar_t** argv);
int childTextCommand(int argc, wchar_t** argv);
int screenCommand(int argc, wchar_t** argv);
int foregroundCommand(int argc, wchar_t** argv);
int waitProcessCommand(int argc, wchar_t** argv);  // process.cpp
int watchCommand(int argc, wchar_t** argv);
int closeCommand(int argc, wchar_t** argv);
int commandLineCommand(int argc, wchar_t** argv);  // command_line.cpp
int holdFileCommand(int argc, wchar_t** argv);     // holders.cpp
int stubbornCommand(int argc, wchar_t** argv);
int linkCommand(int argc, wchar_t** argv);         // links.cpp
int resourcesCommand(int argc, wchar_t** argv);    // resources.cpp
int dialogTextCommand(int argc, wchar_t** argv);   // dialogs.cpp
int dialogPressCommand(int argc, wchar_t** argv);
int menuWaitCommand(int argc, wchar_t** argv);     // menu.cpp
int menuChooseCommand(int argc, wchar_t** argv);
int menuCloseCommand(int argc, wchar_t** argv);
int menuSettleCommand(int argc, wchar_t** argv);
int menuItemsCommand(int argc, wchar_t** argv);      // menu_items.cpp
int dialogControlsCommand(int argc, wchar_t** argv); // dialog_controls.cpp
int keyAccessCommand(int argc, wchar_t** argv);      // registry.cpp
int iconDeleteCommand(int argc, wchar_t** argv);     // notify_icon.cpp
int holdNameCommand(int argc, wchar_t** argv);       // names.cpp
int usageCommand(int argc, wchar_t** argv);          // usage.cpp
int churnCommand(int argc, wchar_t** argv);          // churn.cpp
