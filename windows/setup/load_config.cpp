// The setup program's load configuration. Its dependent-load flags keep the DLLs that the
// loader brings in for the program's imports to System32, before any code of ours runs.
// GNU ld does not fill in the header's entry for it; the build points the entry here.
#include <windows.h>

// The name and type the loader looks for; the DependentLoadFlags field is called Reserved1
// in MinGW's header.
extern "C" const IMAGE_LOAD_CONFIG_DIRECTORY64 _load_config_used{
    sizeof(IMAGE_LOAD_CONFIG_DIRECTORY64), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, LOAD_LIBRARY_SEARCH_SYSTEM32,
    0, 0, 0, 0};
