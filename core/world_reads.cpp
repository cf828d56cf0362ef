// The face's reads of the world that need its own records (hosting.h declares them).
#include "hosting.h"
#include "world.h"

bool anyLedge()
{
    return !ledges.empty();
}
