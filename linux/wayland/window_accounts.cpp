#include "window_accounts.h"

#include <cstdlib>

#include "bus.h"
#include "display.h"
#include "kwin_windows.h"
#include "sway_windows.h"

namespace {

bool swaySession()
{
    const char* socket = std::getenv("SWAYSOCK");
    return socket != nullptr && *socket != '\0';
}

// sway's IPC socket goes with its Wayland one: a round trip tells whether a lost IPC was
// sway itself going.
bool compositorGone()
{
    return wl_display_roundtrip(wayland.display) < 0;
}

bool connectSwayAccount(std::string& error)
{
    if (!connectSway(error))
        return false;
    swayCompositorGone = compositorGone;
    return true;
}

bool kwinSession()
{
    return kwinOnBus(sessionBus);
}

// The reports come through the bus, startTrayAndUpdates's source; the account's own source
// reads them.
bool connectKWinAccount(std::string& error)
{
    return connectKWin(sessionBus, error);
}

constexpr WindowAccount accounts[] = {
    {swaySession, connectSwayAccount, disconnectSway, {swayPrepare, swayDispatch}, listSwayWindows,
     swayFullScreenActive, StackingRules::sway},
    {kwinSession, connectKWinAccount, disconnectKWin, {kwinPrepare, kwinDispatch}, listKWinWindows,
     kwinFullScreenActive, StackingRules::kwin},
};

}  // namespace

const WindowAccount* offeredWindowAccount(std::string& error)
{
    for (const WindowAccount& account : accounts)
        if (account.offered())
            return &account;
    error = "this Wayland compositor gives no account of its windows that Tarnwell reads "
            "(sway's IPC through SWAYSOCK, or KWin on the session bus)";
    return nullptr;
}
