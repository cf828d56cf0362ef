// Reads the command line another process was started with, found by one of its windows.
#include "driver.h"

#include <winternl.h>

namespace {

template <typename T>
bool readRemote(HANDLE process, const void* address, T& value)
{
    SIZE_T read = 0;
    return ReadProcessMemory(process, address, &value, sizeof value, &read) && read == sizeof value;
}

// Wine 8 does not answer ProcessCommandLineInformation, so the line is read where the
// process keeps it: its parameters block, through its PEB.
bool commandLine(HANDLE process, std::wstring& line)
{
    PROCESS_BASIC_INFORMATION basic = {};
    PEB peb = {};
    RTL_USER_PROCESS_PARAMETERS parameters = {};
    if (NtQueryInformationProcess(process, ProcessBasicInformation, &basic, sizeof basic, nullptr) != 0
        || !readRemote(process, basic.PebBaseAddress, peb) || !readRemote(process, peb.ProcessParameters, parameters))
        return false;
    line.assign(parameters.CommandLine.Length / sizeof(wchar_t), L'\0');
    SIZE_T read = 0;
    return ReadProcessMemory(process, parameters.CommandLine.Buffer, line.data(), parameters.CommandLine.Length, &read)
        && read == parameters.CommandLine.Length;
}

}  // namespace

int commandLineCommand(int argc, wchar_t** argv)
{
    unsigned long long milliseconds = 0;
    if (argc < 3 || argc > 4 || !number(argv[1], milliseconds))
        return misused;
    HWND window = waitForWindow(argv[2], argc == 4 ? argv[3] : nullptr, milliseconds);
    DWORD id = 0;
    if (!window || !GetWindowThreadProcessId(window, &id))
        return failed;
    HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, id);
    if (!process)
        return failed;
    std::wstring line;
    bool read = commandLine(process, line);
    CloseHandle(process);
    if (!read)
        return failed;
    say(std::to_string(id) + " " + utf8(line));
    return passed;
}
