// usageprobe.dll: put into a running program by `wintest usage`; answers one line,
// "gdi=N private=BYTES workingset=BYTES virtual=BYTES". Wine's GetGuiResources is a stub
// that answers 0, so there the GDI objects are counted from inside: its handle table takes a
// bare index for any live handle. Wine reports no private usage either; its page-file usage
// is the private memory.
#include <windows.h>
#include <psapi.h>

#include <cwchar>
#include <string>

#include "probe.h"

namespace {

DWORD gdiObjects()
{
    if (DWORD count = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS))
        return count;
    DWORD count = 0;
    for (UINT_PTR index = 1; index <= 0xFFFF; ++index)
        if (GetObjectType(reinterpret_cast<HGDIOBJ>(index)) != 0)
            ++count;
    return count;
}

}  // namespace

std::wstring probeAnswer()
{
    PROCESS_MEMORY_COUNTERS_EX memory{};
    memory.cb = sizeof(memory);
    GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory), sizeof(memory));
    SIZE_T privateBytes = memory.PrivateUsage != 0 ? memory.PrivateUsage : memory.PagefileUsage;
    // Mapped memory such as a DIB section's counts only here.
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof(status);
    GlobalMemoryStatusEx(&status);
    wchar_t line[160];
    std::swprintf(line, 160, L"gdi=%lu private=%llu workingset=%llu virtual=%llu\n", gdiObjects(),
                  static_cast<unsigned long long>(privateBytes), static_cast<unsigned long long>(memory.WorkingSetSize),
                  static_cast<unsigned long long>(status.ullTotalVirtual - status.ullAvailVirtual));
    return line;
}
