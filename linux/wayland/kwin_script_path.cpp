/*
 * Sets one constant pointer from the macro TARNWELL_KWIN_SCRIPT, expanded at compile time.
 */
#include "kwin_windows.h"

const char* const kwinScriptPath = TARNWELL_KWIN_SCRIPT;
