/*
 * Picks one command by the first argument, runs it and ends with its result as the exit code. The
 * table ties each name to its help text and its function, and both the lookup and the usage text
 * walk that same table, so they cannot drift apart. A command gets the arguments without the
 * program's name, checks them itself and writes its results to standard output. A missing or
 * unknown name prints the usage to standard error and returns misused.
 */
#include "driver.h"

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cwchar>

namespace {

// To add a command, add a row here and make its function visible through driver.h. The help text
// holds the arguments, a colon and the explanation; a command without arguments starts with the
// colon. Rows are tried from the top, so if two had the same name the first would win.
const Command commands[] = {
    {L"find", L"CLASS [CAPTION]: print the window handle", findCommand},
    {L"info", L"CLASS [CAPTION]: print hwnd, pid, style, exstyle, rect, visible, caption", infoCommand},
    {L"wait-window", L"MS CLASS [CAPTION]: wait until the window exists", waitWindowCommand},
    {L"wait-gone", L"MS CLASS [CAPTION]: wait until no such window exists", waitGoneCommand},
    {L"post", L"CLASS MESSAGE [WPARAM [LPARAM [TIMES]]]: post a message (a number, or a registered name), TIMES times in a row", postCommand},
    {L"move", L"CLASS X Y [W H]: move (and size) the window", moveCommand},
    {L"children", L"CLASS [CAPTION]: print each child window: hwnd class visible rect", childrenCommand},
    {L"child-text", L"CLASS CHILDCLASS: print the text of the first such child", childTextCommand},
    {L"screen", L": print the virtual screen as x y width height", screenCommand},
    {L"foreground", L": print the foreground window's handle and class", foregroundCommand},
    {L"wait-process", L"MS PID: wait for the process to end, print its exit code", waitProcessCommand},
    {L"watch", L"MS CLASS: wait for the window's process to end, print its exit code", watchCommand},
    {L"close", L"MS CLASS: post WM_CLOSE, wait for the process to end, print its exit code", closeCommand},
    {L"command-line", L"MS CLASS [CAPTION]: wait for the window, print its process's pid and command line", commandLineCommand},
    {L"hold-file", L"MS PATH: hold the file open without sharing until MS pass or WM_QUIT; says ready", holdFileCommand},
    {L"stubborn", L"MS CLASS [CLOSE_MS]: a window of the class that ignores WM_CLOSE (or ends CLOSE_MS after it), until MS pass or WM_QUIT; says ready", stubbornCommand},
    {L"link", L"PATH: print the shell link's fields, one name=value a line", linkCommand},
    {L"resources", L"PATH: print the program's icon group 1, manifest, data resource 101 and version", resourcesCommand},
    {L"dialog-text", L"MS CAPTION: wait for the message box, print its text", dialogTextCommand},
    {L"dialog-press", L"MS CAPTION yes|no|ok|cancel: wait for the message box, press the button", dialogPressCommand},
    {L"menu-wait", L"MS: wait for an open popup menu", menuWaitCommand},
    {L"menu-choose", L"MS DOWNS: in the open popup menu press Down DOWNS times, then Return", menuChooseCommand},
    {L"menu-items", L"MS CLASS: print the items of the open popup menu of the window's process", menuItemsCommand},
    {L"dialog-controls", L"MS CAPTION: print the message box's visible buttons (by id) and icon", dialogControlsCommand},
    {L"menu-settle", L"MS CLASS: wait until no popup menu is open and the window has answered, so the chosen command has run", menuSettleCommand},
    {L"menu-close", L"MS: close the open popup menu with Escape", menuCloseCommand},
    {L"key-access", L"SUBKEY deny|allow: refuse or allow setting and deleting values of the HKCU key", keyAccessCommand},
    {L"icon-delete", L"CLASS ID: remove the window's notification-area icon ID", iconDeleteCommand},
    {L"hold-name", L"MS mutex|event NAME: hold a named mutex or event for MS; says ready", holdNameCommand},
    {L"usage", L"MS CLASS: print the GDI objects and memory of the window's process (gdi= private= workingset= virtual=)", usageCommand},
    {L"churn", L"SECONDS SEED: open, move, resize, minimise and close windows of its own for SECONDS; says ready", churnCommand},
};

// Returns misused so that a caller can return the call itself. The text goes to standard error,
// which keeps it out of output a script captures.
int usage()
{
    std::fputs("usage: wintest COMMAND ARGUMENTS (a CLASS may be - for any, or hwnd:0x... for one window)\n", stderr);
    for (const Command& command : commands)
        std::fprintf(stderr, "  %s %s\n", utf8(command.name).c_str(), utf8(command.arguments).c_str());
    return misused;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    // Plain LF lines for the shell scripts that read the output.
    _setmode(_fileno(stdout), _O_BINARY);
    // With no argument argv[1] is null, and the comparison below must not see it.
    if (argc < 2)
        return usage();
    // The match is exact and minds case, so Find is not find. For "wintest find Foo" argc is 3;
    // the command gets argc 2, with argv[0] "find" and argv[1] "Foo". That is why the commands
    // count their own name in argc and read their first argument from argv[1].
    for (const Command& command : commands)
        if (std::wcscmp(argv[1], command.name) == 0)
            return command.run(argc - 1, argv + 1);
    return usage();
}
